import { alignLines } from "./lineAlignment";

/** How one shown line of a diff relates to the two texts. */
export type DiffLineKind = "add" | "remove" | "context";

/** One shown line of a diff: its kind, its text without the line feed and its line numbers. */
export interface DiffLine {
  kind: DiffLineKind;
  text: string;
  /** The line's number in the previous text, from 1; null for an added line. */
  oldNumber: number | null;
  /** The line's number in the new text, from 1; null for a removed line. */
  newNumber: number | null;
}

/** One stretch of changes with its context, as a unified diff's "@@" section. */
export interface DiffHunk {
  /** First line of the stretch in the previous text (the line before it when it has none there). */
  oldStart: number;
  /** Lines of the previous text the whole stretch covers, shown or not. */
  oldCount: number;
  newStart: number;
  newCount: number;
  /** The shown lines of the stretch; fewer than it has when the limit cut it. */
  lines: DiffLine[];
}

/** What a proposed change does to a file, cut to a size that suits a change card. */
export interface LineDiff {
  /** Added lines in the whole diff, shown or not. */
  added: number;
  /** Removed lines in the whole diff, shown or not. */
  removed: number;
  /** The lines to show, in order, at most the limit: the hunks' lines one after the other. */
  lines: DiffLine[];
  /** The shown lines grouped by stretch, each with its place in both texts. */
  hunks: DiffHunk[];
  /** More lines would have been shown without the limit. */
  truncated: boolean;
}

/** Lines of context kept on each side of a change. */
const CONTEXT_LINES = 2;
/** Lines shown of a file that the change leaves as it was. */
const UNCHANGED_PREVIEW_LINES = 12;

// Entry kinds of the diff, kept in a typed array until they are shown.
const CONTEXT = 0;
const REMOVE = 1;
const ADD = 2;

/**
 * Line diff of a file's previous content and its proposed new content.
 *
 * Lines end at line feeds only (a carriage return stays part of its line); an
 * empty text has no lines, and a text ending in a line feed has an empty last
 * line. An absent previous text (a new or unreadable file) makes every line an
 * addition. Otherwise the diff is exact for texts of any size (a shortest edit
 * script; in a changed stretch removals come before additions) and shows each
 * change with two lines of context, grouped in hunks with their line numbers,
 * or the first 12 lines of equal texts. `added` and `removed` always count the
 * whole diff; `lines` stops at `limit`.
 *
 * @example
 * lineDiff("a\nb\nc", "a\nB\nc").lines.map((line) => line.kind)
 * // ["context", "remove", "add", "context"]
 */
export function lineDiff(before: string | null | undefined, after: string, limit = 120): LineDiff {
  const newLines = splitLines(after);
  if (before === null || before === undefined) return allAdded(newLines, limit);
  return exactDiff(splitLines(before), newLines, limit);
}

function splitLines(text: string): string[] {
  return text === "" ? [] : text.split("\n");
}

function allAdded(lines: readonly string[], limit: number): LineDiff {
  const shown: DiffLine[] = [];
  for (const text of lines) {
    if (shown.length >= limit) break;
    shown.push({ kind: "add", text, oldNumber: null, newNumber: shown.length + 1 });
  }
  const hunks: DiffHunk[] =
    shown.length === 0
      ? []
      : [{ oldStart: 0, oldCount: 0, newStart: 1, newCount: lines.length, lines: shown }];
  return {
    added: lines.length,
    removed: 0,
    lines: shown,
    hunks,
    truncated: lines.length > limit,
  };
}

function exactDiff(
  oldLines: readonly string[],
  newLines: readonly string[],
  limit: number,
): LineDiff {
  const match = alignLines(oldLines, newLines);
  const n = oldLines.length;
  const m = newLines.length;

  // Each entry is a kind and the indexes of its line in both texts (the
  // position reached in the other text for a line present on one side only).
  const kinds = new Uint8Array(n + m);
  const oldAt = new Int32Array(n + m);
  const newAt = new Int32Array(n + m);
  let entries = 0;
  const push = (kind: number, i: number, j: number) => {
    kinds[entries] = kind;
    oldAt[entries] = i;
    newAt[entries] = j;
    entries += 1;
  };
  let i = 0;
  let j = 0;
  let added = 0;
  let removed = 0;
  while (i < n || j < m) {
    while (i < n && match[i] === -1) {
      push(REMOVE, i, j);
      i += 1;
      removed += 1;
    }
    const kept = i < n ? (match[i] ?? m) : m;
    while (j < kept) {
      push(ADD, i, j);
      j += 1;
      added += 1;
    }
    if (i < n) {
      push(CONTEXT, i, j);
      i += 1;
      j += 1;
    }
  }

  const marked = new Uint8Array(entries);
  let markedCount = 0;
  for (let at = 0; at < entries; at += 1) {
    if (kinds[at] === CONTEXT) continue;
    const last = Math.min(entries - 1, at + CONTEXT_LINES);
    for (let near = Math.max(0, at - CONTEXT_LINES); near <= last; near += 1) {
      if (marked[near] === 0) markedCount += 1;
      marked[near] = 1;
    }
  }
  if (markedCount === 0) {
    const preview = Math.min(UNCHANGED_PREVIEW_LINES, limit, entries);
    marked.fill(1, 0, preview);
  }

  const lineOf = (at: number): DiffLine => {
    const kind = kinds[at] === ADD ? "add" : kinds[at] === REMOVE ? "remove" : "context";
    const oldIndex = oldAt[at] ?? 0;
    const newIndex = newAt[at] ?? 0;
    return {
      kind,
      text: (kind === "add" ? newLines[newIndex] : oldLines[oldIndex]) ?? "",
      oldNumber: kind === "add" ? null : oldIndex + 1,
      newNumber: kind === "remove" ? null : newIndex + 1,
    };
  };
  const shown: DiffLine[] = [];
  const hunks: DiffHunk[] = [];
  for (let at = 0; at < entries;) {
    if (marked[at] !== 1) {
      at += 1;
      continue;
    }
    let end = at;
    while (end < entries && marked[end] === 1) end += 1;
    // The stretch covers the entries [at, end): count its lines on each side.
    let oldCount = 0;
    let newCount = 0;
    for (let e = at; e < end; e += 1) {
      if (kinds[e] !== ADD) oldCount += 1;
      if (kinds[e] !== REMOVE) newCount += 1;
    }
    if (shown.length < limit) {
      const lines: DiffLine[] = [];
      for (let e = at; e < end && shown.length < limit; e += 1) {
        const line = lineOf(e);
        lines.push(line);
        shown.push(line);
      }
      const oldBefore = oldAt[at] ?? 0;
      const newBefore = newAt[at] ?? 0;
      hunks.push({
        oldStart: oldCount > 0 ? oldBefore + 1 : oldBefore,
        oldCount,
        newStart: newCount > 0 ? newBefore + 1 : newBefore,
        newCount,
        lines,
      });
    }
    at = end;
  }
  return { added, removed, lines: shown, hunks, truncated: markedCount > limit };
}
