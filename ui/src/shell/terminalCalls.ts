// The table of streamed terminal calls that the test core and the real core
// must answer alike (the real core runs it in e2e/tests/terminal.test.js).
import calls from "./terminalCalls.json";

export interface TerminalCallCase {
  name: string;
  command: string;
  /** The output as "stream:text", adjacent pieces of one stream joined. */
  output?: string[];
  /** How all output ends, when it is too long to list. */
  tail?: string;
  /** Stop the run once this text was printed. */
  stopAfter?: string;
  exit: { exit_code: number; cut: boolean; cancelled: boolean };
}

export const TERMINAL_CALLS: TerminalCallCase[] = calls;

/** Joins a run's output events into "stream:text" pieces, as the table lists them. */
export function joinedOutput(events: { stream: string; text: string }[]): string[] {
  const joined: string[] = [];
  let last = "";
  for (const event of events) {
    if (event.stream === last) joined.push(`${joined.pop() ?? ""}${event.text}`);
    else joined.push(`${event.stream}:${event.text}`);
    last = event.stream;
  }
  return joined;
}
