/**
 * The text to show for a failure: the message of an error object, else the
 * given fixed text. A failed core command rejects with a plain string, which
 * therefore shows the fixed text.
 */
export function errorText(error: unknown, fixedText: string): string {
  return error instanceof Error && error.message !== "" ? error.message : fixedText;
}
