/** Files with more lines than this are edited without colouring. */
export const COLOUR_LINE_LIMIT = 3000;
/** The gutter numbers the lines up to this one. */
export const GUTTER_LINE_LIMIT = 5000;

/**
 * How many lines the editor shows: one more than the line feeds in the text.
 *
 * @example lineCount("a\nb\n") // 3
 */
export function lineCount(text: string): number {
  let count = 1;
  let at = text.indexOf("\n");
  while (at >= 0) {
    count += 1;
    at = text.indexOf("\n", at + 1);
  }
  return count;
}

/**
 * The gutter's text: the numbers of the first lines, one a line, at most
 * {@link GUTTER_LINE_LIMIT} of them.
 *
 * @example gutterText(3) // "1\n2\n3"
 */
export function gutterText(lines: number): string {
  const shown = Math.min(lines, GUTTER_LINE_LIMIT);
  return Array.from({ length: shown }, (_, index) => String(index + 1)).join("\n");
}

/**
 * The text after Tab: two spaces in place of the selection, and where the caret goes.
 *
 * @example indentAt("ab", 1, 2) // { text: "a  ", caret: 3 }
 */
export function indentAt(
  text: string,
  start: number,
  end: number,
): { text: string; caret: number } {
  return { text: `${text.slice(0, start)}  ${text.slice(end)}`, caret: start + 2 };
}
