import type { TerminalResult } from "../bridge";
import type { TerminalEntry } from "./appState";
import { makeId } from "./sessions";

/** The local time of day, the Russian way ("14:03:07"). */
function timeOfDay(now: number): string {
  return new Date(now).toLocaleTimeString("ru-RU");
}

/**
 * The history entry of a command the core ran, whatever its exit code.
 *
 * @example
 * entryFromResult("ls", "/work/app", { stdout: "a\n", stderr: "", exit_code: 0, duration_ms: 4 }, now)
 * // { command: "ls", cwd: "/work/app", stdout: "a\n", exitCode: 0, durationMs: 4, ... }
 */
export function entryFromResult(
  command: string,
  cwd: string,
  result: TerminalResult,
  now: number,
): TerminalEntry {
  return {
    id: makeId("term", now),
    command,
    cwd,
    stdout: result.stdout,
    stderr: result.stderr,
    exitCode: result.exit_code,
    durationMs: result.duration_ms,
    timestamp: timeOfDay(now),
  };
}

/**
 * The history entry of a call the core refused: the message as error output,
 * exit code 1 and no run time.
 *
 * @example
 * entryFromFailure("ls", "", "Не удалось запустить bash: …", now)
 * // { command: "ls", cwd: "", stdout: "", stderr: "Не удалось запустить bash: …", exitCode: 1, durationMs: 0, ... }
 */
export function entryFromFailure(
  command: string,
  cwd: string,
  error: unknown,
  now: number,
): TerminalEntry {
  return {
    id: makeId("term", now),
    command,
    cwd,
    stdout: "",
    stderr: error instanceof Error && error.message !== "" ? error.message : String(error),
    exitCode: 1,
    durationMs: 0,
    timestamp: timeOfDay(now),
  };
}

/**
 * The right-hand line of an entry: exit code and run time.
 *
 * @example entrySummary({ exitCode: 0, durationMs: 12 }) // "код 0 · 12мс"
 */
export function entrySummary(entry: Pick<TerminalEntry, "exitCode" | "durationMs">): string {
  return `код ${entry.exitCode} · ${entry.durationMs}мс`;
}

/**
 * What submitting the input line runs: the trimmed text, or null when it is
 * blank or a command is already running.
 *
 * @example submittedCommand("  git status ", false) // "git status"
 * @example submittedCommand("   ", false) // null
 */
export function submittedCommand(input: string, running: boolean): string | null {
  const command = input.trim();
  return command === "" || running ? null : command;
}
