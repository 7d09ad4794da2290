// Streamed terminal runs for the test core: real bash in a process group of
// its own, output told as events the way the native core tells them.
import { spawn, type ChildProcess } from "node:child_process";
import { statSync } from "node:fs";
import { StringDecoder } from "node:string_decoder";

import type { TerminalRunInfo } from "../bridge";

/** The core's cap per output stream. */
const STREAM_CAP = 4 * 1024 * 1024;

interface Run {
  info: TerminalRunInfo;
  child: ChildProcess;
  stopping: boolean;
  timers: ReturnType<typeof setTimeout>[];
}

type Emit = (event: string, payload: unknown) => void;

function folderFor(root: string): string {
  try {
    if (root.trim() !== "" && statSync(root).isDirectory()) return root;
  } catch {
    // A folder that does not exist leaves the command in this process's folder.
  }
  return process.cwd();
}

function signalGroup(pid: number | undefined, signal: NodeJS.Signals): void {
  if (pid === undefined) return;
  try {
    process.kill(-pid, signal);
  } catch {
    // The group is gone already.
  }
}

const everyRunner = new Set<TestTerminalRuns>();

/** Kills what any test core still runs, so that no test leaves a process behind. */
export function endTestTerminalRuns(): void {
  for (const runner of everyRunner) runner.endAll();
}

/**
 * start_terminal_command, cancel_terminal_command and list_terminal_commands
 * as the core answers them, with "terminal-output" and "terminal-exit".
 */
export class TestTerminalRuns {
  private readonly runs = new Map<string, Run>();
  private next = 1;

  constructor(private readonly emit: Emit) {
    everyRunner.add(this);
  }

  start(root: string, command: string): { id: string } {
    const id = `run-test-${this.next++}`;
    const started = Date.now();
    const child = spawn("bash", ["--noprofile", "--norc", "-c", command], {
      cwd: folderFor(root),
      detached: true,
      stdio: ["ignore", "pipe", "pipe"],
    });
    const run: Run = {
      info: { id, command, root, started_at: started, seq: 0, output: [] },
      child,
      stopping: false,
      timers: [],
    };
    this.runs.set(id, run);
    let cut = false;
    for (const stream of ["stdout", "stderr"] as const) {
      const decoder = new StringDecoder("utf8");
      let kept = 0;
      let total = 0;
      let endsLine = true;
      const tell = (text: string) => {
        if (text === "") return;
        endsLine = text.endsWith("\n");
        const last = run.info.output[run.info.output.length - 1];
        if (last?.stream === stream) last.text += text;
        else run.info.output.push({ stream, text });
        run.info.seq++;
        this.emit("terminal-output", { id, stream, text, seq: run.info.seq });
      };
      const source = child[stream];
      source.on("data", (data: Buffer) => {
        total += data.length;
        const room = Math.max(0, STREAM_CAP - kept);
        const part = data.subarray(0, room);
        kept += part.length;
        tell(decoder.write(part));
      });
      source.on("end", () => {
        if (total > kept) {
          cut = true;
          tell(
            `${endsLine ? "" : "\n"}[Вывод обрезан: сохранены первые ${kept} из ${total} байт]\n`,
          );
        } else {
          tell(decoder.end());
        }
      });
    }
    child.on("close", (code, signal) => {
      for (const timer of run.timers) clearTimeout(timer);
      this.runs.delete(id);
      run.info.seq++;
      const signals: Record<string, number> = { SIGINT: 2, SIGKILL: 9, SIGTERM: 15 };
      this.emit("terminal-exit", {
        id,
        exit_code: code ?? 128 + (signals[signal ?? ""] ?? 0),
        cut,
        cancelled: run.stopping,
        duration_ms: Date.now() - started,
        seq: run.info.seq,
      });
    });
    return { id };
  }

  cancel(id: string): boolean {
    const run = this.runs.get(id);
    if (!run) return false;
    if (!run.stopping) {
      run.stopping = true;
      signalGroup(run.child.pid, "SIGINT");
      run.timers.push(
        setTimeout(() => {
          signalGroup(run.child.pid, "SIGTERM");
        }, 1000),
      );
      run.timers.push(
        setTimeout(() => {
          signalGroup(run.child.pid, "SIGKILL");
        }, 3000),
      );
    }
    return true;
  }

  list(): TerminalRunInfo[] {
    return [...this.runs.values()].map((run) => ({
      ...run.info,
      output: run.info.output.map((chunk) => ({ ...chunk })),
    }));
  }

  /** Ends every run still going (between tests). */
  endAll(): void {
    for (const run of this.runs.values()) signalGroup(run.child.pid, "SIGKILL");
    everyRunner.delete(this);
  }
}
