import anser from "anser";

import { coreText, fillText, getLocale, translate } from "../i18n";
import type { TerminalEntry } from "./appState";
import { makeId } from "./sessions";
import { TerminalLog } from "./terminalLog";

/** How many of the last output lines "Отправить в чат" puts into the draft. */
export const CHAT_TAIL_LINES = 200;

/** The local time of day, the Russian way ("14:03:07"). */
function timeOfDay(now: number): string {
  return new Date(now).toLocaleTimeString(getLocale());
}

/** The entry of a command just started, with no output yet. */
export function newTerminalEntry(command: string, cwd: string, now: number): TerminalEntry {
  return {
    id: makeId("term", now),
    command,
    cwd,
    runId: null,
    running: true,
    output: new TerminalLog(),
    revision: 0,
    exitCode: null,
    durationMs: 0,
    cancelled: false,
    cut: false,
    timestamp: timeOfDay(now),
  };
}

/**
 * The text a refused start shows as error output: the message, or the
 * rejection's text form, a core text in the interface's language.
 *
 * @example failureText(new Error("")) // "Error"
 */
export function failureText(error: unknown): string {
  return coreText(error instanceof Error && error.message !== "" ? error.message : String(error));
}

/**
 * The right-hand line of a finished entry: exit code and run time.
 *
 * @example entrySummary({ exitCode: 0, durationMs: 12 }) // "код 0 · 12мс"
 */
export function entrySummary(entry: Pick<TerminalEntry, "exitCode" | "durationMs">): string {
  return fillText(translate("terminal.summary"), {
    code: entry.exitCode ?? "—",
    ms: entry.durationMs,
  });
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

/**
 * A finished command for the chat: a fenced block with the command after a
 * "$ " prompt and the last CHAT_TAIL_LINES lines of its output, colours
 * removed. The fence is longer than any run of backticks inside.
 *
 * @example chatBlockOf(entry) // "```\n$ make\nok\n```"
 */
export function chatBlockOf(entry: Pick<TerminalEntry, "command" | "output">): string {
  const lines = [
    `$ ${entry.command}`,
    ...entry.output.tail(CHAT_TAIL_LINES).map((line) => anser.ansiToText(line.text)),
  ];
  const longest = lines.reduce((most, line) => Math.max(most, longestTicks(line)), 2);
  const fence = "`".repeat(longest + 1);
  return `${fence}\n${lines.join("\n")}\n${fence}`;
}

function longestTicks(text: string): number {
  let longest = 0;
  for (const run of text.match(/`+/g) ?? []) longest = Math.max(longest, run.length);
  return longest;
}
