/** How one shown line of a diff relates to the two texts. */
export type DiffLineKind = "add" | "remove" | "context";

/** One shown line of a diff: its kind and its text without the line feed. */
export interface DiffLine {
  kind: DiffLineKind;
  text: string;
}

/** What a proposed change does to a file, cut to a size that suits a change card. */
export interface LineDiff {
  /** Added lines in the whole diff, shown or not. */
  added: number;
  /** Removed lines in the whole diff, shown or not. */
  removed: number;
  /** The lines to show, in order, at most the limit. */
  lines: DiffLine[];
  /** More lines would have been shown without the limit. */
  truncated: boolean;
}

/**
 * Above this many pairs of lines the exact comparison would cost too much time
 * and memory on every render of a card, so lines are compared by position. It
 * also keeps every longest-common-subsequence length (at most the smaller line
 * count, so at most 400) well inside a 16-bit cell.
 */
const EXACT_CELL_LIMIT = 160_000;
/** Lines of context kept on each side of a change. */
const CONTEXT_LINES = 2;
/** Lines shown of a file that the change leaves as it was. */
const UNCHANGED_PREVIEW_LINES = 12;

// Entry kinds of the exact diff, kept in a typed array until they are shown.
const CONTEXT = 0;
const REMOVE = 1;
const ADD = 2;

/**
 * Line diff of a file's previous content and its proposed new content.
 *
 * Lines end at line feeds only (a carriage return stays part of its line); an
 * empty text has no lines, and a text ending in a line feed has an empty last
 * line. An absent previous text (a new or unreadable file) makes every line an
 * addition. Up to 160000 line pairs (400 × 400 lines) the diff is exact (longest
 * common subsequence; in a changed stretch removals come before additions) and
 * shows each change with two lines of context, stretches following each other
 * without a separator, or the first 12 lines of equal texts. Beyond it, lines
 * are compared position by position. `added` and `removed` always count the
 * whole diff; `lines` stops at `limit`.
 *
 * @example
 * lineDiff("a\nb\nc", "a\nB\nc")
 * // { added: 1, removed: 1, truncated: false, lines: [
 * //   { kind: "context", text: "a" }, { kind: "remove", text: "b" },
 * //   { kind: "add", text: "B" }, { kind: "context", text: "c" } ] }
 */
export function lineDiff(before: string | null | undefined, after: string, limit = 120): LineDiff {
  const newLines = splitLines(after);
  if (before === null || before === undefined) return allAdded(newLines, limit);
  const oldLines = splitLines(before);
  if (oldLines.length * newLines.length > EXACT_CELL_LIMIT)
    return positionalDiff(oldLines, newLines, limit);
  return exactDiff(oldLines, newLines, limit);
}

function splitLines(text: string): string[] {
  return text === "" ? [] : text.split("\n");
}

function allAdded(lines: readonly string[], limit: number): LineDiff {
  const shown: DiffLine[] = [];
  for (const text of lines) {
    if (shown.length >= limit) break;
    shown.push({ kind: "add", text });
  }
  return { added: lines.length, removed: 0, lines: shown, truncated: lines.length > limit };
}

function positionalDiff(
  oldLines: readonly string[],
  newLines: readonly string[],
  limit: number,
): LineDiff {
  const shown: DiffLine[] = [];
  const show = (kind: DiffLineKind, text: string) => {
    if (shown.length < limit) shown.push({ kind, text });
  };
  let added = 0;
  let removed = 0;
  let context = 0;
  const count = Math.max(oldLines.length, newLines.length);
  for (let at = 0; at < count; at += 1) {
    const oldLine = oldLines[at];
    const newLine = newLines[at];
    if (oldLine !== undefined && oldLine === newLine) {
      context += 1;
      show("context", oldLine);
      continue;
    }
    if (oldLine !== undefined) {
      removed += 1;
      show("remove", oldLine);
    }
    if (newLine !== undefined) {
      added += 1;
      show("add", newLine);
    }
  }
  // A changed position shows two lines, so the lines to show can outnumber the
  // positions: the flag follows what was really cut off.
  return { added, removed, lines: shown, truncated: added + removed + context > limit };
}

/** Numbers each distinct line, so that the table compares numbers, not strings. */
function lineIds(oldLines: readonly string[], newLines: readonly string[]) {
  const ids = new Map<string, number>();
  const idsOf = (lines: readonly string[]) => {
    const result = new Int32Array(lines.length);
    lines.forEach((line, at) => {
      let id = ids.get(line);
      if (id === undefined) {
        id = ids.size;
        ids.set(line, id);
      }
      result[at] = id;
    });
    return result;
  };
  return { oldIds: idsOf(oldLines), newIds: idsOf(newLines) };
}

/**
 * Longest-common-subsequence lengths of every pair of suffixes, one flat table:
 * the cell of (i, j) is at i * (m + 1) + j; the last row and column stay 0.
 */
function suffixLcsTable(oldIds: Int32Array, newIds: Int32Array): Uint16Array {
  const n = oldIds.length;
  const m = newIds.length;
  const width = m + 1;
  const table = new Uint16Array((n + 1) * width);
  for (let i = n - 1; i >= 0; i -= 1) {
    const row = i * width;
    const below = row + width;
    const oldId = oldIds[i];
    for (let j = m - 1; j >= 0; j -= 1) {
      if (oldId === newIds[j]) {
        table[row + j] = (table[below + j + 1] ?? 0) + 1;
      } else {
        table[row + j] = Math.max(table[below + j] ?? 0, table[row + j + 1] ?? 0);
      }
    }
  }
  return table;
}

function exactDiff(
  oldLines: readonly string[],
  newLines: readonly string[],
  limit: number,
): LineDiff {
  const { oldIds, newIds } = lineIds(oldLines, newLines);
  const table = suffixLcsTable(oldIds, newIds);
  const n = oldLines.length;
  const m = newLines.length;
  const width = m + 1;

  // Each entry is a kind and the index of its line (in the old text for context
  // and removals, in the new text for additions).
  const kinds = new Uint8Array(n + m);
  const sources = new Int32Array(n + m);
  let entries = 0;
  const push = (kind: number, source: number) => {
    kinds[entries] = kind;
    sources[entries] = source;
    entries += 1;
  };
  let i = 0;
  let j = 0;
  while (i < n && j < m) {
    if (oldIds[i] === newIds[j]) {
      push(CONTEXT, i);
      i += 1;
      j += 1;
    } else if ((table[(i + 1) * width + j] ?? 0) >= (table[i * width + j + 1] ?? 0)) {
      push(REMOVE, i);
      i += 1;
    } else {
      push(ADD, j);
      j += 1;
    }
  }
  for (; i < n; i += 1) push(REMOVE, i);
  for (; j < m; j += 1) push(ADD, j);

  const marked = new Uint8Array(entries);
  let added = 0;
  let removed = 0;
  for (let at = 0; at < entries; at += 1) {
    const kind = kinds[at];
    if (kind === CONTEXT) continue;
    if (kind === ADD) added += 1;
    else removed += 1;
    const last = Math.min(entries - 1, at + CONTEXT_LINES);
    for (let near = Math.max(0, at - CONTEXT_LINES); near <= last; near += 1) marked[near] = 1;
  }

  const entryLine = (at: number): DiffLine => {
    const kind = kinds[at] === ADD ? "add" : kinds[at] === REMOVE ? "remove" : "context";
    const source = sources[at] ?? 0;
    return { kind, text: (kind === "add" ? newLines[source] : oldLines[source]) ?? "" };
  };
  const shown: DiffLine[] = [];
  let markedCount = 0;
  for (let at = 0; at < entries; at += 1) {
    if (marked[at] !== 1) continue;
    markedCount += 1;
    if (shown.length < limit) shown.push(entryLine(at));
  }
  if (markedCount === 0) {
    const preview = Math.min(UNCHANGED_PREVIEW_LINES, limit);
    for (let at = 0; at < entries && shown.length < preview; at += 1) shown.push(entryLine(at));
  }
  return { added, removed, lines: shown, truncated: markedCount > limit };
}
