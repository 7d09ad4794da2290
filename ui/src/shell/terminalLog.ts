/** Which output stream a line came from. */
export type TerminalStreamName = "stdout" | "stderr";

/** One line of a command's output, without its line feed; ANSI codes kept. */
export interface TerminalLine {
  stream: TerminalStreamName;
  text: string;
}

/** How many lines of one command the terminal keeps; older ones are dropped. */
export const TERMINAL_LINE_LIMIT = 10_000;

/**
 * The longest line the log keeps whole. A longer one (a minified file, a
 * binary, a progress bar without line feeds) is folded into lines of this
 * length, as the view would wrap it anyway: one line of megabytes would be
 * laid out whole each time it grew, freezing the page for seconds.
 */
export const TERMINAL_FOLD_LENGTH = 1024;

/**
 * The output of one command as lines, of which only the last
 * TERMINAL_LINE_LIMIT are kept, however much the command prints. Output
 * arrives in chunks that may end in the middle of a line; that line is shown
 * as it grows. A carriage return inside a line starts it over, as a console
 * does for progress bars.
 *
 * Appending changes the log in place (a long run appends thousands of times),
 * so the views follow `revision`, not the object.
 */
export class TerminalLog {
  /** Kept lines; those before `start` are dropped and wait to be compacted away. */
  private lines: TerminalLine[] = [];
  private start = 0;
  /** The last line while it has no line feed yet. */
  private open: TerminalLine | null = null;
  /** Lines dropped from the front so far. */
  dropped = 0;
  /** Grows with every change. */
  revision = 0;

  constructor(private readonly limit: number = TERMINAL_LINE_LIMIT) {}

  /** The number of lines shown, the growing last one included. */
  get length(): number {
    return this.lines.length - this.start + (this.open ? 1 : 0);
  }

  /** The line at `index` (0 is the oldest kept one). */
  line(index: number): TerminalLine {
    const kept = this.lines.length - this.start;
    if (index < kept) return this.lines[this.start + index] as TerminalLine;
    return this.open ?? { stream: "stdout", text: "" };
  }

  /** The last `count` lines, oldest first. */
  tail(count: number): TerminalLine[] {
    const result: TerminalLine[] = [];
    for (let i = Math.max(0, this.length - count); i < this.length; i++) result.push(this.line(i));
    return result;
  }

  append(stream: TerminalStreamName, text: string): void {
    if (text === "") return;
    // Output of the other stream ends a line left open: the two never share one.
    if (this.open && this.open.stream !== stream) this.closeOpen();
    const parts = text.split("\n");
    for (let i = 0; i < parts.length; i++) {
      const part = parts[i] as string;
      const last = i === parts.length - 1;
      if (last && part === "") break;
      const joined = (this.open?.text ?? "") + part;
      this.open = { stream, text: last ? joined : withoutReturns(joined) };
      if (!last) this.closeOpen();
    }
    if (this.open) {
      this.open = { stream, text: overwritten(this.open.text) };
      this.foldOpen();
    }
    this.trim();
    this.revision++;
  }

  private closeOpen(): void {
    if (!this.open) return;
    this.foldOpen();
    this.lines.push(this.open);
    this.open = null;
  }

  /** Moves whole folds of an overlong open line into the kept lines. */
  private foldOpen(): void {
    if (!this.open) return;
    const { stream } = this.open;
    let text = this.open.text;
    while (text.length > TERMINAL_FOLD_LENGTH) {
      const cut = foldPoint(text);
      this.lines.push({ stream, text: text.slice(0, cut) });
      text = text.slice(cut);
    }
    this.open = { stream, text };
  }

  private trim(): void {
    const excess = this.length - this.limit;
    if (excess <= 0) return;
    this.start += excess;
    this.dropped += excess;
    // Compacting now and then keeps dropping cheap and memory bounded.
    if (this.start >= this.limit) {
      this.lines = this.lines.slice(this.start);
      this.start = 0;
    }
  }
}

/**
 * Where an overlong line is folded: at the fold length, but never inside a
 * surrogate pair or an unfinished escape sequence, which would show as
 * garbage on both sides of the fold.
 */
function foldPoint(text: string): number {
  let cut = TERMINAL_FOLD_LENGTH;
  const unit = text.charCodeAt(cut - 1);
  if (unit >= 0xd800 && unit <= 0xdbff) cut--;
  const escape = text.lastIndexOf("\u001b", cut - 1);
  // A sequence is finished by a letter (or "~") after its introducer.
  if (escape > 0 && cut - escape <= 32 && !/[@-~]/.test(text.slice(escape + 2, cut))) cut = escape;
  return cut;
}

/**
 * A finished line: a CR LF ending loses its CR, and what a carriage return
 * started over is what the console would show.
 *
 * @example withoutReturns("10%\r55%\r100%\r") // "100%"
 */
function withoutReturns(text: string): string {
  return overwritten(text.endsWith("\r") ? text.slice(0, -1) : text);
}

/** The text after the last carriage return that has something after it. */
function overwritten(text: string): string {
  const trimmed = text.endsWith("\r") ? text.slice(0, -1) : text;
  const at = trimmed.lastIndexOf("\r");
  return at < 0 ? text : text.slice(at + 1);
}
