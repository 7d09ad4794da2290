import { fillText, formatCount, textGroup } from "../../i18n";
import { FALLBACK_QUICK_COMMANDS } from "../../shell/quickCommands";

/** The terminal's and the bottom panel's texts, read in the current language. */
export const TERMINAL_TEXT = textGroup("terminal");

/** The prompt sign before a command. */
export const TERMINAL_PROMPT = "❯";

/** The note above an output whose first lines were dropped, with counts in the language's digits. */
export function droppedLinesText(count: number): string {
  return fillText(TERMINAL_TEXT.dropped, { count: formatCount(count), kept: formatCount(10_000) });
}

/** The quick-command buttons offered when the project suggests none. */
export const QUICK_COMMANDS: readonly string[] = FALLBACK_QUICK_COMMANDS;
