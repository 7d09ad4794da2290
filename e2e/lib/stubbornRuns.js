// Terminal commands that leave children behind and ignore polite signals, and
// a way to see whether their processes are gone: for the shutdown tests.
import { readFileSync } from "node:fs";

// Each run prints the pids of its shell and of its children, then waits forever.
// The stubborn one ignores SIGINT and SIGTERM in the shell and in its children,
// so only the SIGKILL that follows 2 s later ends it.
export const RUNS = {
  plain: "sleep 100000 & echo pids $$ $!; sleep 100000 & echo pids $!; wait",
  stubborn:
    "trap '' INT TERM; (trap '' INT TERM; sleep 100000) & echo pids $$ $!; " +
    "bash -c 'trap \"\" INT TERM; echo pids $$; sleep 100000' & wait",
};
// How many pids the runs above print together.
export const PRINTED_PIDS = 6;

/** The pids printed so far by the runs that `list_terminal_commands` answered. */
export function printedPids(runs) {
  const text = runs.flatMap((run) => run.output.map((chunk) => chunk.text)).join("");
  return [...text.matchAll(/pids ([\d ]+)/g)].flatMap((match) =>
    match[1].trim().split(" ").map(Number),
  );
}

/** True while `pid` names a process that has not ended (a zombie has ended). */
export function alive(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    const state = stat.charAt(stat.lastIndexOf(")") + 2);
    return state !== "Z" && state !== "X";
  } catch {
    return false;
  }
}

export async function waitFor(check, limitMs, what) {
  const deadline = Date.now() + limitMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
