/** What a reader does with text left after the last line end when the stream ends. */
export type LastLinePolicy = "discard" | "deliver";

/**
 * Splits a byte stream into lines as it arrives: UTF-8 is decoded in streaming
 * mode (a character split across chunks is completed by the next one), lines
 * end at LF with an optional CR before it, and the unfinished line is kept as
 * a list of pieces that is joined once, when its end arrives, so the cost stays
 * linear even when one long line comes in many small chunks.
 */
export class LineSplitter {
  private readonly decoder = new TextDecoder("utf-8");
  private pending: string[] = [];

  constructor(private readonly onLine: (line: string) => void) {}

  /** Takes the next chunk and reports every line it completes. */
  push(chunk: Uint8Array): void {
    this.split(this.decoder.decode(chunk, { stream: true }));
  }

  /** Ends the stream and returns the unterminated remainder ("" when none). */
  finish(): string {
    this.split(this.decoder.decode());
    const rest = this.pending.join("");
    this.pending = [];
    return rest;
  }

  private split(text: string): void {
    let start = 0;
    let end = text.indexOf("\n");
    while (end !== -1) {
      let line = text.slice(start, end);
      if (this.pending.length > 0) {
        this.pending.push(line);
        line = this.pending.join("");
        this.pending = [];
      }
      // A CR at the end of the previous chunk belongs to this line end as well.
      this.onLine(line.endsWith("\r") ? line.slice(0, -1) : line);
      start = end + 1;
      end = text.indexOf("\n", start);
    }
    if (start < text.length) this.pending.push(start === 0 ? text : text.slice(start));
  }
}

/** A failure of the connection while the body was being read. */
export class StreamInterruptedError extends Error {
  constructor(readonly reason: unknown) {
    super(reason instanceof Error ? reason.message : String(reason));
    this.name = "StreamInterruptedError";
  }
}

/** Whether an error is the abort of a request or of its reading. */
export function isAbortError(error: unknown, signal?: AbortSignal | null): boolean {
  if (signal?.aborted) return true;
  return (
    typeof error === "object" &&
    error !== null &&
    (error as { name?: unknown }).name === "AbortError"
  );
}

/**
 * Reads a body line by line until it ends, calling `onLine` synchronously for
 * each line in order. An error thrown by `onLine` stops the reading and is
 * passed on; a failing connection rejects with {@link StreamInterruptedError};
 * an abort rejects with the abort error itself.
 */
export async function readLines(
  body: ReadableStream<Uint8Array>,
  onLine: (line: string) => void,
  lastLine: LastLinePolicy,
  signal?: AbortSignal | null,
): Promise<void> {
  const reader = body.getReader();
  const splitter = new LineSplitter(onLine);
  try {
    for (;;) {
      let result: ReadableStreamReadResult<Uint8Array>;
      try {
        result = await reader.read();
      } catch (error) {
        throw isAbortError(error, signal) ? error : new StreamInterruptedError(error);
      }
      if (result.done) break;
      splitter.push(result.value);
    }
  } catch (error) {
    reader.cancel().catch(() => undefined);
    throw error;
  }
  const rest = splitter.finish();
  if (lastLine === "deliver" && rest.trim() !== "") onLine(rest);
}
