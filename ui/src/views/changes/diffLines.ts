/** How a line of a unified diff is coloured. */
export type DiffLineKind = "added" | "removed" | "hunk" | "meta" | "plain";

/** One row of the diff area: the text to draw (a blank for an empty line) and its colour. */
export interface DiffRow {
  text: string;
  kind: DiffLineKind;
}

/**
 * The colour of one diff line. File headers ("+++ b/x", "--- a/x") are not
 * additions or removals.
 *
 * @example diffLineKind("+const a = 1;") // "added"
 * @example diffLineKind("+++ b/src/main.ts") // "plain"
 * @example diffLineKind("@@ -1,3 +1,4 @@") // "hunk"
 */
export function diffLineKind(line: string): DiffLineKind {
  if (line.startsWith("+")) return line.startsWith("+++") ? "plain" : "added";
  if (line.startsWith("-")) return line.startsWith("---") ? "plain" : "removed";
  if (line.startsWith("@@")) return "hunk";
  if (line.startsWith("diff ") || line.startsWith("index ")) return "meta";
  return "plain";
}

/**
 * The diff text as rows, split at line feeds; an empty line becomes one blank
 * so that it keeps its height.
 *
 * @example diffRows("@@ -0,0 +1 @@\n+a\n") // [{ text: "@@ -0,0 +1 @@", kind: "hunk" }, { text: "+a", kind: "added" }, { text: " ", kind: "plain" }]
 */
export function diffRows(text: string): DiffRow[] {
  return text.split("\n").map((line) => ({
    text: line === "" ? " " : line,
    kind: diffLineKind(line),
  }));
}

/**
 * The header's count of changed files, with the word as the dialog writes it.
 *
 * @example changedFilesCount(1) // "(1 файл)"
 * @example changedFilesCount(3) // "(3 файлов)"
 */
export function changedFilesCount(count: number): string {
  return `(${count} ${count === 1 ? "файл" : "файлов"})`;
}

/**
 * The text shown in place of a diff the core refused.
 *
 * @example diffFailureText("Ошибка git diff: No such file or directory") // "Не удалось получить diff: Ошибка git diff: No such file or directory"
 */
export function diffFailureText(error: unknown): string {
  const message = error instanceof Error && error.message !== "" ? error.message : String(error);
  return `Не удалось получить diff: ${message}`;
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
