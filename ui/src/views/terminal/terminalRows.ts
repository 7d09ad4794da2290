import type { TerminalEntry } from "../../shell/appState";

/**
 * How many output lines share one row of the list. A run keeps up to 10,000
 * lines; as single rows they made the list measure and key 10,000 items each
 * time the panel appeared. In blocks the list has about 300, and since the log
 * folds lines at 1024 characters, a block never holds more than 32 KiB of text.
 */
export const LINES_PER_BLOCK = 32;

/**
 * One row of the terminal's body: a command's head, the dropped-lines note,
 * or a block of output lines. A block's bounds count every line the run
 * printed (dropped ones included) and sit on multiples of LINES_PER_BLOCK, so
 * a block keeps its key and its lines while older lines are dropped.
 */
export type TerminalRow =
  | { kind: "head"; entry: TerminalEntry }
  | { kind: "dropped"; entry: TerminalEntry }
  | { kind: "lines"; entry: TerminalEntry; block: number; from: number; to: number };

/** The first block and the number of blocks that cover an entry's kept lines. */
function blocksOf(entry: TerminalEntry): { first: number; count: number } {
  const { dropped, length } = entry.output;
  if (length === 0) return { first: 0, count: 0 };
  const first = Math.floor(dropped / LINES_PER_BLOCK);
  const last = Math.floor((dropped + length - 1) / LINES_PER_BLOCK);
  return { first, count: last - first + 1 };
}

function rowsOf(entry: TerminalEntry): number {
  return 1 + (entry.output.dropped > 0 ? 1 : 0) + blocksOf(entry).count;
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
  const { dropped, length } = entry.output;
  if (dropped > 0) {
    if (offset === 0) return { kind: "dropped", entry };
    offset--;
  }
  const block = blocksOf(entry).first + offset;
  return {
    kind: "lines",
    entry,
    block,
    from: Math.max(dropped, block * LINES_PER_BLOCK),
    to: Math.min(dropped + length, (block + 1) * LINES_PER_BLOCK),
  };
}

/** The key of a row, the same for as long as the row shows the same thing. */
export function rowKey(row: TerminalRow): string {
  return row.kind === "lines" ? `${row.entry.id}:${row.block}` : `${row.entry.id}:${row.kind}`;
}
