/** How long a reply stream may stay silent, not a single byte arriving, before it fails. */
export const STREAM_IDLE_MS = 90_000;

/** The browser-storage key that shortens the silence limit (end-to-end tests use it). */
export const STREAM_IDLE_KEY = "zv_stream_idle_ms";

/** A reply stream that delivered nothing for too long. */
export class StreamIdleError extends Error {
  constructor(readonly idleMs: number) {
    super(`No data for ${idleMs} ms`);
    this.name = "StreamIdleError";
  }
}

/**
 * The silence limit in force: the stored override when it is a positive whole
 * number of milliseconds, else 90 seconds.
 */
export function streamIdleMs(): number {
  let stored: string | null = null;
  try {
    stored = typeof localStorage === "undefined" ? null : localStorage.getItem(STREAM_IDLE_KEY);
  } catch {
    // Storage that cannot be read leaves the default.
  }
  const value = Number(stored);
  return stored !== null && Number.isInteger(value) && value > 0 ? value : STREAM_IDLE_MS;
}

/**
 * Watches a request and its body for silence: its signal aborts when the
 * outer signal does, or when `touch` has not been called for `idleMs` (from
 * the start of the request, so a server that never answers counts too).
 */
export class IdleWatch {
  private readonly controller = new AbortController();
  private timer: ReturnType<typeof setTimeout> | null = null;
  private idle: StreamIdleError | null = null;
  private readonly onOuterAbort = () => {
    this.controller.abort((this.outer as AbortSignal).reason);
  };

  constructor(
    private readonly outer: AbortSignal | undefined,
    private readonly idleMs: number,
  ) {
    if (outer?.aborted) this.controller.abort(outer.reason);
    outer?.addEventListener("abort", this.onOuterAbort);
    this.touch();
  }

  get signal(): AbortSignal {
    return this.controller.signal;
  }

  /** The silence failure, once the limit has passed. */
  get fired(): StreamIdleError | null {
    return this.idle;
  }

  /** Something arrived: the silence starts again. */
  touch(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.idle = new StreamIdleError(this.idleMs);
      this.controller.abort(this.idle);
    }, this.idleMs);
  }

  /** A body that reports each chunk to the watch as it passes. */
  watch(body: ReadableStream<Uint8Array>): ReadableStream<Uint8Array> {
    return body.pipeThrough(
      new TransformStream<Uint8Array, Uint8Array>({
        transform: (chunk, controller) => {
          this.touch();
          controller.enqueue(chunk);
        },
      }),
      { signal: this.controller.signal },
    );
  }

  /** The error to report: the silence failure when it caused this one. */
  explain(error: unknown): unknown {
    return this.idle ?? error;
  }

  dispose(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.outer?.removeEventListener("abort", this.onOuterAbort);
  }
}
