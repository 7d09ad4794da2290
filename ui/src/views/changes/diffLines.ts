import type { GitDiffPage } from "../../bridge";
import { coreText, fillText, formatCount, pluralText } from "../../i18n";
import { CHANGES_TEXT } from "./changesTexts";
/** How a line of a unified diff is coloured. */
export type DiffLineKind = "added" | "removed" | "hunk" | "meta" | "binary" | "plain";

/**
 * The colour of one diff line. File headers ("+++ b/x", "--- a/x") are not
 * additions or removals; Git's line for a file that is not text is "binary".
 *
 * @example diffLineKind("+const a = 1;") // "added"
 * @example diffLineKind("+++ b/src/main.ts") // "plain"
 * @example diffLineKind("@@ -1,3 +1,4 @@") // "hunk"
 * @example diffLineKind("Binary files a/logo.png and b/logo.png differ") // "binary"
 */
export function diffLineKind(line: string): DiffLineKind {
  if (line.startsWith("+")) return line.startsWith("+++") ? "plain" : "added";
  if (line.startsWith("-")) return line.startsWith("---") ? "plain" : "removed";
  if (line.startsWith("@@")) return "hunk";
  if (line.startsWith("diff ") || line.startsWith("index ")) return "meta";
  if (line.startsWith("Binary files ") && line.endsWith(" differ")) return "binary";
  return "plain";
}

/**
 * A diff text indexed by line, built in one pass so that a 200,000-line diff
 * is ready at once; the rows themselves are cut out only when drawn.
 */
export interface DiffIndex {
  readonly text: string;
  /** Where each line starts; one more entry than lines, one past the last line feed. */
  readonly starts: Uint32Array;
  readonly lineCount: number;
  /** Characters in the longest line: the width the rows scroll to. */
  readonly widest: number;
  /** How many lines say that a file is not text. */
  readonly binaryFiles: number;
}

/**
 * Indexes the diff text at line feeds. A final line feed leaves one empty last
 * line, as splitting the text would.
 *
 * @example indexDiff("+a\n").lineCount // 2
 */
export function indexDiff(text: string): DiffIndex {
  let capacity = 1024;
  let starts = new Uint32Array(capacity);
  let count = 0;
  let widest = 0;
  let binaryFiles = 0;
  let start = 0;
  for (;;) {
    if (count + 1 >= capacity) {
      capacity *= 2;
      const grown = new Uint32Array(capacity);
      grown.set(starts);
      starts = grown;
    }
    starts[count] = start;
    count += 1;
    const end = text.indexOf("\n", start);
    const stop = end === -1 ? text.length : end;
    widest = Math.max(widest, stop - start);
    // Only Git's binary line starts with a "B"; checking the first character keeps the pass cheap.
    if (text.charCodeAt(start) === 66 && diffLineKind(text.slice(start, stop)) === "binary") {
      binaryFiles += 1;
    }
    if (end === -1) break;
    start = end + 1;
  }
  starts[count] = text.length + 1;
  return { text, starts: starts.subarray(0, count + 1), lineCount: count, widest, binaryFiles };
}

/** One row of the diff area: the text to draw (a blank for an empty line) and its colour. */
export interface DiffRow {
  text: string;
  kind: DiffLineKind;
}

/**
 * Row `index` of an indexed diff; an empty line becomes one blank so that it
 * keeps its height.
 */
export function diffRowAt(diff: DiffIndex, index: number): DiffRow {
  const start = diff.starts[index] ?? 0;
  const end = (diff.starts[index + 1] ?? start + 1) - 1;
  const line = diff.text.slice(start, end);
  return { text: line === "" ? " " : line, kind: diffLineKind(line) };
}

/** What the diff area draws from: the line count, the widths and each row, wherever they come from. */
export interface DiffLines {
  readonly lineCount: number;
  readonly widest: number;
  readonly binaryFiles: number;
  rowAt: (index: number) => DiffRow;
}

/** The rows of a whole diff text. */
export function linesOfText(text: string): DiffLines {
  const diff = indexDiff(text);
  return {
    lineCount: diff.lineCount,
    widest: diff.widest,
    binaryFiles: diff.binaryFiles,
    rowAt: (index) => diffRowAt(diff, index),
  };
}

/**
 * The rows of a diff of which only one page has arrived: the whole diff's
 * height and width, the page's rows, and blank rows elsewhere until the
 * whole text is there.
 *
 * @example linesOfPage({ lines: ["+a"], from_line: 0, total_lines: 3, widest: 2, binary_files: 0 }).rowAt(2) // { text: " ", kind: "plain" }
 */
export function linesOfPage(page: GitDiffPage): DiffLines {
  return {
    lineCount: page.total_lines,
    widest: page.widest,
    binaryFiles: page.binary_files,
    rowAt: (index) => {
      const line = page.lines[index - page.from_line] ?? "";
      return { text: line === "" ? " " : line, kind: diffLineKind(line) };
    },
  };
}

/**
 * The diff text as rows, split at line feeds; an empty line becomes one blank.
 *
 * @example diffRows("@@ -0,0 +1 @@\n+a\n") // [{ text: "@@ -0,0 +1 @@", kind: "hunk" }, { text: "+a", kind: "added" }, { text: " ", kind: "plain" }]
 */
export function diffRows(text: string): DiffRow[] {
  const diff = indexDiff(text);
  return Array.from({ length: diff.lineCount }, (_, index) => diffRowAt(diff, index));
}

/**
 * The header's count of changed files, with the word as the dialog writes it;
 * when the core's list is capped, the files shown out of all of them.
 *
 * @example changedFilesCount(1) // "(1 файл)"
 * @example changedFilesCount(3) // "(3 файла)"
 * @example changedFilesCount(120, 151) // "(120 из 151 файла)"
 */
export function changedFilesCount(count: number, total = count): string {
  if (total <= count) return `(${pluralText(CHANGES_TEXT.files, count)})`;
  // "120 of 151 files": the word follows the whole count, in the case "of" asks for.
  const of = pluralText(CHANGES_TEXT.ofFiles, total);
  return `(${fillText(CHANGES_TEXT.filesOf, { shown: formatCount(count), total: of })})`;
}

/**
 * The line under a capped list of changed files, or null when every file is listed.
 *
 * @example cappedListNote(120, 151) // "Показаны 120 из 151 изменённых файлов"
 * @example cappedListNote(3, 3) // null
 */
export function cappedListNote(listed: number, total: number | undefined): string | null {
  if (total === undefined || total <= listed) return null;
  return fillText(CHANGES_TEXT.capped, { listed: formatCount(listed), total: formatCount(total) });
}

/**
 * Whether a status code says the file is gone from the working tree, so there
 * is nothing to open. A conflict where one side deleted it ("UD", "DU") keeps
 * the other side's file on disk.
 *
 * @example isDeletedStatus("D") // true
 * @example isDeletedStatus("AD") // true
 * @example isDeletedStatus("UD") // false
 */
export function isDeletedStatus(status: string): boolean {
  if (status === "D" || status === "DD") return true;
  return status.length === 2 && status[1] === "D" && status[0] !== "U";
}

/**
 * The text shown in place of a diff the core refused.
 *
 * @example diffFailureText("Ошибка git diff: No such file or directory") // "Не удалось получить diff: Ошибка git diff: No such file or directory"
 */
export function diffFailureText(error: unknown): string {
  const message = error instanceof Error && error.message !== "" ? error.message : String(error);
  return fillText(CHANGES_TEXT.diffFailed, { message: coreText(message) });
}

/**
 * What the dialog selects when it opens: the given file, else the first
 * changed file, else all changes (null).
 *
 * @example initialSelection(null, [{ path: "a.ts" }]) // "a.ts"
 * @example initialSelection(null, []) // null
 */
export function initialSelection(
  filePath: string | null,
  files: readonly { path: string }[],
): string | null {
  return filePath ?? files[0]?.path ?? null;
}
