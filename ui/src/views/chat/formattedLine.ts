/** A piece of a formatted line: plain text, a `code` span or a **bold** span, markers removed. */
export interface InlineSpan {
  kind: "text" | "code" | "bold";
  text: string;
}

/** How one line of a reply's text is shown. */
export type FormattedLine =
  | { kind: "gap" }
  | { kind: "small-heading" | "heading" | "bullet" | "paragraph"; spans: InlineSpan[] };

/** One backtick pair around text without backticks, or "**" pairs around text without asterisks. */
const INLINE = /`([^`]+)`|\*\*([^*]+)\*\*/g;

/**
 * The inline spans of a line: `code` and **bold** spans lose their markers;
 * everything else, an unpaired "**" or backtick included, stays as written.
 *
 * @example inlineSpans("run `npm test` **now**")
 * // [{ kind: "text", text: "run " }, { kind: "code", text: "npm test" },
 * //  { kind: "text", text: " " }, { kind: "bold", text: "now" }]
 */
export function inlineSpans(text: string): InlineSpan[] {
  const spans: InlineSpan[] = [];
  let from = 0;
  for (const match of text.matchAll(INLINE)) {
    if (match.index > from) spans.push({ kind: "text", text: text.slice(from, match.index) });
    const code = match[1];
    if (code !== undefined) spans.push({ kind: "code", text: code });
    else spans.push({ kind: "bold", text: match[2] ?? "" });
    from = match.index + match[0].length;
  }
  if (from < text.length) spans.push({ kind: "text", text: text.slice(from) });
  return spans;
}

/**
 * How a line of reply text is shown, judged on the trimmed line: "### " a small
 * heading, "## " a heading, "- " or "* " a bullet item (each with the rest of
 * the line), empty a small gap, anything else a paragraph with the line as
 * written. "# " lines, numbered lines, tables and links are plain paragraphs.
 *
 * @example formatLine("## Итог") // { kind: "heading", spans: [{ kind: "text", text: "Итог" }] }
 * @example formatLine("# Итог") // { kind: "paragraph", spans: [{ kind: "text", text: "# Итог" }] }
 */
export function formatLine(line: string): FormattedLine {
  const trimmed = line.trim();
  if (trimmed === "") return { kind: "gap" };
  if (trimmed.startsWith("### "))
    return { kind: "small-heading", spans: inlineSpans(trimmed.slice(4)) };
  if (trimmed.startsWith("## ")) return { kind: "heading", spans: inlineSpans(trimmed.slice(3)) };
  if (trimmed.startsWith("- ") || trimmed.startsWith("* "))
    return { kind: "bullet", spans: inlineSpans(trimmed.slice(2)) };
  return { kind: "paragraph", spans: inlineSpans(line) };
}
