/**
 * The rules that keep a proposed file from damaging the file it replaces:
 * the file's own line endings and final line feed, and the signs of a reply
 * that left part of the file out.
 */

/** 0 for an empty text, else the number of line feeds plus one. */
export function countLines(content: string): number {
  if (content === "") return 0;
  let feeds = 0;
  for (let at = content.indexOf("\n"); at !== -1; at = content.indexOf("\n", at + 1)) feeds += 1;
  return feeds + 1;
}

/**
 * The lines of a file as its reader sees them: a final line feed ends the last
 * line rather than starting another.
 *
 * @example countFileLines("a\nb\n") // 2
 */
export function countFileLines(text: string): number {
  if (text === "") return 0;
  return countLines(text) - (text.endsWith("\n") ? 1 : 0);
}

/** Whether a text's line ends are mostly CR LF. */
function usesCrLf(text: string): boolean {
  let crlf = 0;
  let lf = 0;
  for (let at = text.indexOf("\n"); at !== -1; at = text.indexOf("\n", at + 1)) {
    if (at > 0 && text[at - 1] === "\r") crlf += 1;
    else lf += 1;
  }
  return crlf > lf;
}

/**
 * The text to write for a proposal: the previous file's line ending (CR LF
 * stays CR LF) and a final line end when the previous file had one or the
 * file is new (`previous` null). A reply's block never carries the final line
 * feed, so without this every written file would lose it.
 *
 * @example shapeForFile("a\nb", "x\r\n") // "a\r\nb\r\n"
 * @example shapeForFile("a", "x") // "a"
 */
export function shapeForFile(proposed: string, previous: string | null): string {
  const crlf = previous !== null && usesCrLf(previous);
  let text = crlf ? proposed.replace(/\r?\n/g, "\r\n") : proposed;
  const wantsFinal = previous === null || previous.endsWith("\n");
  if (wantsFinal && text !== "" && !text.endsWith("\n")) text += crlf ? "\r\n" : "\n";
  return text;
}

/**
 * Lines that stand for left-out text in a proposed file. Each pattern is
 * tried on the trimmed line; the comment patterns take the usual comment
 * openers (//, #, --, ;, /* … *\/, <!-- … -->, {/* … *\/}).
 */
const COMMENT = String.raw`(?:\/\/+|#+|--|;+|\/\*+|<!--|\{\s*\/\*+|\*)`;
const COMMENT_END = String.raw`\s*(?:\*+\/\s*\}?|-->)?\s*$`;
export const ELISION_PATTERNS: readonly RegExp[] = [
  // A line that is only an ellipsis.
  /^(?:\.{3}|…)$/,
  // "// ... existing code ...", "# … rest of the file …"
  new RegExp(
    String.raw`^${COMMENT}\s*(?:\.{3}|…)\s*(?:existing|previous|rest|remaining|other|same|unchanged|остальн|существующ|прежн)`,
    "i",
  ),
  // "// rest of the file unchanged", "/* remaining code omitted */", "# other methods remain the same"
  new RegExp(
    String.raw`^${COMMENT}\s*(?:\.{3}|…)?\s*(?:the\s+)?(?:rest|remainder|remaining|other|existing|previous)\b[^\n]*\b(?:unchanged|omitted|elided|as before|remains?(?:\s+the)?\s+(?:same|unchanged)|stays?\s+the\s+same|not shown)\b[^\n]*${COMMENT_END}`,
    "i",
  ),
  // "// unchanged", "# ... omitted for brevity"
  new RegExp(
    String.raw`^${COMMENT}\s*(?:\.{3}|…)?\s*(?:unchanged|omitted|(?:code\s+)?omitted\s+for\s+brevity|same as before)\b[^\n]*${COMMENT_END}`,
    "i",
  ),
  // Russian: "// остальной код без изменений", "# ... прежний код ..."
  new RegExp(
    String.raw`^${COMMENT}\s*(?:\.{3}|…)?\s*(?:остальн|прежн|существующ|всё остальное|все остальное)[^\n]*(?:без изменений|не изменен|не изменён|опущен|пропущен|как было|\.{3}|…)[^\n]*${COMMENT_END}`,
    "i",
  ),
];

/**
 * The first line of a proposal that stands for left-out text, or null.
 *
 * @example elisionLine("a\n// ... existing code ...\nb") // "// ... existing code ..."
 */
export function elisionLine(content: string): string | null {
  for (const raw of content.split("\n")) {
    const line = raw.trim();
    if (line === "") continue;
    if (ELISION_PATTERNS.some((pattern) => pattern.test(line))) return line;
  }
  return null;
}

/** Lines that must go before a shrinking proposal looks cut short. */
const SHRINK_MIN_REMOVED = 20;

/**
 * Whether a proposal looks like a shortened copy of the file rather than its
 * whole new content: it holds an elision line, or it would cut an existing
 * file to less than half of its lines while removing at least 20 of them.
 */
export function looksTruncated(content: string, previous: string | null): boolean {
  if (elisionLine(content) !== null) return true;
  if (previous === null) return false;
  const before = countFileLines(previous);
  const after = countFileLines(content);
  return after * 2 < before && before - after >= SHRINK_MIN_REMOVED;
}

/**
 * Whether a project-relative path leads into repository metadata: a ".git"
 * segment in any letter case. Such a block is never a change.
 *
 * @example isRepositoryMetadata(".GIT/hooks/x") // true
 */
export function isRepositoryMetadata(relPath: string): boolean {
  // Windows drops trailing dots and blanks, so ".git." is ".git" there.
  return relPath
    .split("/")
    .some((segment) => segment.toLowerCase().replace(/[. ]+$/, "") === ".git");
}
