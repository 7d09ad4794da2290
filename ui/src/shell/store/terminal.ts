import {
  cancelTerminalCommand,
  listenTerminal,
  listTerminalCommands,
  localSetKv,
  readProjectFile,
  startTerminalCommand,
  terminalUnavailableResult,
  type FileNode,
  type TerminalExitEvent,
  type TerminalOutputEvent,
  type TerminalRunInfo,
} from "../../bridge";
import { coreOutput } from "../../i18n";
import type { TerminalEntry } from "../appState";
import type { ProjectEntry } from "../projectEntry";
import { detectQuickCommands, isQuickCommandFile, QUICK_COMMAND_SOURCES } from "../quickCommands";
import { chatBlockOf, failureText, newTerminalEntry } from "../terminalEntry";
import { historyKey, withCommand } from "../terminalHistory";
import type { StoreAccess } from "./storeAccess";

export type TerminalAccess = Pick<StoreAccess, "state" | "set" | "now"> & {
  refreshWorkspace: (project: ProjectEntry | null) => Promise<void>;
};

/** How often, at most, the views are told that output arrived. */
const REDRAW_MS = 16;

/** Events of a run whose start has not been answered yet are held, up to this many. */
const EARLY_EVENT_LIMIT = 10_000;

type RunEvent =
  { kind: "output"; event: TerminalOutputEvent } | { kind: "exit"; event: TerminalExitEvent };

/**
 * The terminal: runs one command at a time in the active project folder,
 * shows its output as it arrives, stops it on request and keeps a history of
 * commands per project. The output lives in each entry's log, which grows in
 * place; the views follow the entry's `revision`.
 */
export class TerminalActions {
  /** The entry of each run the core knows, by run id. */
  private readonly entryOfRun = new Map<string, string>();
  /** The number of the last event taken in, per run. */
  private readonly lastSeq = new Map<string, number>();
  /** Events that arrived before the start of their run was answered. */
  private early: RunEvent[] = [];
  private starting = 0;
  private redrawTimer: ReturnType<typeof setTimeout> | null = null;
  /** The project and tree the quick commands were last worked out for. */
  private quickFor: { root: string; tree: FileNode[] } | null = null;

  constructor(private readonly access: TerminalAccess) {}

  /**
   * Listens for output and ends, and takes in the commands still running
   * (after a reload of the page). Returns the function that stops listening.
   */
  attach(): () => void {
    let stop: (() => void) | null = null;
    const link = { detached: false };
    // Asked afresh after each await: the view may have gone meanwhile.
    const gone = () => link.detached;
    void listenTerminal({
      output: (event) => {
        this.take({ kind: "output", event });
      },
      exit: (event) => {
        this.take({ kind: "exit", event });
      },
    }).then(async (unlisten) => {
      if (gone()) {
        unlisten();
        return;
      }
      stop = unlisten;
      // Listening first, then asking: an event between the two is in the
      // listing too, and its number says so.
      const running: unknown = await listTerminalCommands().catch((): TerminalRunInfo[] => []);
      // A bridge that knows nothing of the command (a test's) answers something else.
      if (!gone() && Array.isArray(running)) this.adopt(running as TerminalRunInfo[]);
    });
    return () => {
      link.detached = true;
      stop?.();
      if (this.redrawTimer !== null) clearTimeout(this.redrawTimer);
      this.redrawTimer = null;
    };
  }

  /** Runs one command line in the active project folder; refused while a command runs. */
  async run(command: string): Promise<void> {
    const state = this.access.state();
    if (state.terminalRunning) return;
    const root = state.activeProject?.path ?? "";
    this.remember(root, command);
    const entry = newTerminalEntry(command, root, this.access.now());
    this.access.set((current) => ({
      terminalEntries: [...current.terminalEntries, entry],
      terminalRunning: true,
    }));
    this.starting++;
    try {
      const started = await startTerminalCommand(root, command);
      if (started === null) {
        this.fail(entry.id, terminalUnavailableResult().stderr);
        return;
      }
      this.entryOfRun.set(started.id, entry.id);
      this.update(entry.id, { runId: started.id });
    } catch (error) {
      this.fail(entry.id, failureText(error));
    } finally {
      this.starting--;
      this.replayEarly();
    }
  }

  /** The stop button: asks the core to end the entry's command and everything it started. */
  async stop(entryId: string): Promise<void> {
    const entry = this.access.state().terminalEntries.find((item) => item.id === entryId);
    if (!entry?.running || entry.runId === null) return;
    await cancelTerminalCommand(entry.runId).catch(() => false);
  }

  /** "Отправить в чат": the command and the tail of its output go into the draft. */
  sendToChat(entryId: string): void {
    const entry = this.access.state().terminalEntries.find((item) => item.id === entryId);
    if (!entry || entry.running) return;
    const block = chatBlockOf(entry);
    this.access.set((state) => ({
      draft: state.draft.trim() === "" ? block : `${state.draft.trimEnd()}\n\n${block}`,
    }));
  }

  /**
   * Works out the quick commands of the active project from its top-level
   * files; called whenever its tree was loaded anew.
   */
  async loadQuickCommands(): Promise<void> {
    const state = this.access.state();
    const root = state.activeProject?.path ?? "";
    const tree = state.fileTree;
    if (this.quickFor?.root === root && this.quickFor.tree === tree) return;
    this.quickFor = { root, tree };
    if (root === "") {
      this.access.set({ terminalQuickCommands: [] });
      return;
    }
    const topLevel = tree.filter((node) => !node.is_dir).map((node) => node.name);
    const present = new Set(topLevel.filter(isQuickCommandFile));
    const files: Record<string, string> = {};
    await Promise.all(
      QUICK_COMMAND_SOURCES.filter((name) => present.has(name)).map(async (name) => {
        try {
          files[name] = await readProjectFile(`${root}/${name}`);
        } catch {
          // An unreadable file suggests nothing.
        }
      }),
    );
    if (this.quickFor.root !== root || this.quickFor.tree !== tree) return;
    const commands = detectQuickCommands(files, present);
    if (state.gitStatus.is_repo && commands.length > 0) commands.unshift("git status");
    this.access.set({ terminalQuickCommands: commands });
  }

  private remember(root: string, command: string): void {
    const histories = this.access.state().terminalHistories;
    const history = withCommand(histories[root] ?? [], command);
    this.access.set({ terminalHistories: { ...histories, [root]: history } });
    // A background write: a failure only loses the history at the next start.
    localSetKv(historyKey(root), JSON.stringify(history)).catch(() => undefined);
  }

  private adopt(running: TerminalRunInfo[]): void {
    const known = new Set(this.entryOfRun.keys());
    const adopted: TerminalEntry[] = [];
    for (const info of running) {
      if (known.has(info.id)) continue;
      const entry = newTerminalEntry(info.command, info.root, info.started_at);
      entry.runId = info.id;
      for (const chunk of info.output) entry.output.append(chunk.stream, coreOutput(chunk.text));
      entry.revision = entry.output.revision;
      this.entryOfRun.set(info.id, entry.id);
      this.lastSeq.set(info.id, info.seq);
      adopted.push(entry);
    }
    if (adopted.length === 0) return;
    this.access.set((state) => ({
      terminalEntries: [...state.terminalEntries, ...adopted],
      terminalRunning: true,
    }));
    this.replayEarly();
  }

  private take(item: RunEvent): void {
    if (!this.entryOfRun.has(item.event.id)) {
      // The answer to the start may still be on its way; other runs are not ours.
      if (this.starting > 0 && this.early.length < EARLY_EVENT_LIMIT) this.early.push(item);
      return;
    }
    const seq = this.lastSeq.get(item.event.id) ?? 0;
    if (item.event.seq <= seq) return;
    this.lastSeq.set(item.event.id, item.event.seq);
    const entryId = this.entryOfRun.get(item.event.id) as string;
    if (item.kind === "output") {
      const entry = this.access.state().terminalEntries.find((e) => e.id === entryId);
      entry?.output.append(item.event.stream, coreOutput(item.event.text));
      this.scheduleRedraw();
    } else {
      this.finish(entryId, item.event);
    }
  }

  private replayEarly(): void {
    const waiting = this.early;
    this.early = [];
    for (const item of waiting) this.take(item);
  }

  private scheduleRedraw(): void {
    if (this.redrawTimer !== null) return;
    this.redrawTimer = setTimeout(() => {
      this.redrawTimer = null;
      this.redraw();
    }, REDRAW_MS);
  }

  /** Tells the views about output appended since the last time. */
  private redraw(): void {
    this.access.set((state) => ({
      terminalEntries: state.terminalEntries.map((entry) =>
        entry.revision === entry.output.revision
          ? entry
          : { ...entry, revision: entry.output.revision },
      ),
    }));
  }

  private finish(entryId: string, event: TerminalExitEvent): void {
    this.entryOfRun.delete(event.id);
    this.lastSeq.delete(event.id);
    this.redraw();
    this.update(entryId, {
      running: false,
      exitCode: event.exit_code,
      durationMs: event.duration_ms,
      cancelled: event.cancelled,
      cut: event.cut,
    });
    const state = this.access.state();
    const entry = state.terminalEntries.find((item) => item.id === entryId);
    // A command may have changed files and the repository: both are reloaded.
    if (entry && state.activeProject && state.activeProject.path === entry.cwd) {
      void this.access.refreshWorkspace(state.activeProject);
    }
  }

  /** A start the core refused, or the plain browser's answer. */
  private fail(entryId: string, message: string): void {
    const entry = this.access.state().terminalEntries.find((item) => item.id === entryId);
    entry?.output.append("stderr", message);
    this.update(entryId, { running: false, exitCode: 1, durationMs: 0 });
  }

  private update(entryId: string, change: Partial<TerminalEntry>): void {
    this.access.set((state) => {
      const entries = state.terminalEntries.map((entry) =>
        entry.id === entryId ? { ...entry, ...change, revision: entry.output.revision } : entry,
      );
      return { terminalEntries: entries, terminalRunning: entries.some((entry) => entry.running) };
    });
  }
}
