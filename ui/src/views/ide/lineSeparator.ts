/** The line break the editor keeps for a file: the file's own, so that saving changes no other byte. */
export type LineSeparator = "\r\n" | "\n" | "\r";

/**
 * The file's line separator when it uses only one kind; "\n" otherwise. With
 * "\n" a CR that is not the file's separator stays a character of its line,
 * so mixed endings are written back exactly as they were read.
 *
 * @example lineSeparatorOf("a\r\nb\r\n") // "\r\n"
 * @example lineSeparatorOf("a\r\nb\n") // "\n" (mixed: each CR stays in its line)
 * @example lineSeparatorOf("a\rb") // "\r"
 */
export function lineSeparatorOf(text: string): LineSeparator {
  let crlf = 0;
  let lf = 0;
  let cr = 0;
  for (let at = text.indexOf("\r"); at >= 0; at = text.indexOf("\r", at + 1)) {
    if (text.charCodeAt(at + 1) === 10) crlf += 1;
    else cr += 1;
  }
  for (let at = text.indexOf("\n"); at >= 0; at = text.indexOf("\n", at + 1)) lf += 1;
  const loneLf = lf - crlf;
  if (crlf > 0 && loneLf === 0 && cr === 0) return "\r\n";
  if (cr > 0 && lf === 0) return "\r";
  return "\n";
}
