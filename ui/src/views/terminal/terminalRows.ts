import type { TerminalEntry } from "../../shell/appState";

/** One row of the terminal's body: a command's head, the dropped-lines note, or an output line. */
export type TerminalRow =
  | { kind: "head"; entry: TerminalEntry }
  | { kind: "dropped"; entry: TerminalEntry }
  | { kind: "line"; entry: TerminalEntry; index: number };

function rowsOf(entry: TerminalEntry): number {
  return 1 + (entry.output.dropped > 0 ? 1 : 0) + entry.output.length;
}

/**
 * The running totals of rows: element i is the number of rows of entries 0..i.
 * Worked out once per change instead of listing every row of every entry.
 */
export function rowCounts(entries: readonly TerminalEntry[]): number[] {
  const counts: number[] = [];
  let total = 0;
  for (const entry of entries) {
    total += rowsOf(entry);
    counts.push(total);
  }
  return counts;
}

/** The row at `index`, found by halving over the running totals. */
export function rowAt(
  entries: readonly TerminalEntry[],
  counts: readonly number[],
  index: number,
): TerminalRow {
  let low = 0;
  let high = counts.length - 1;
  while (low < high) {
    const middle = (low + high) >> 1;
    if ((counts[middle] as number) > index) high = middle;
    else low = middle + 1;
  }
  const entry = entries[low] as TerminalEntry;
  let offset = index - (low === 0 ? 0 : (counts[low - 1] as number));
  if (offset === 0) return { kind: "head", entry };
  offset--;
  if (entry.output.dropped > 0) {
    if (offset === 0) return { kind: "dropped", entry };
    offset--;
  }
  return { kind: "line", entry, index: offset };
}
