/** How long a batch waits at most when the page draws no frames (hidden, or no frames at all). */
export const FRAME_BATCH_FALLBACK_MS = 100;

export interface FrameBatch {
  /** Asks for `flush` before the next frame; any number of asks before it run it once. */
  schedule: () => void;
  /** Runs a scheduled `flush` now (the last fragment of a reply before it finishes). */
  flush: () => void;
  /** Drops a scheduled `flush`. */
  cancel: () => void;
}

/**
 * Coalesces changes that come faster than the page draws (a reply's streamed
 * fragments) into one run of `flush` per frame, so that the interface renders
 * and lays out once per frame rather than once per fragment. Without frames
 * (a hidden page) it still runs within {@link FRAME_BATCH_FALLBACK_MS}.
 */
export function frameBatch(flush: () => void): FrameBatch {
  let frame: number | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const cancel = () => {
    if (frame !== null) cancelAnimationFrame(frame);
    if (timer !== null) clearTimeout(timer);
    frame = null;
    timer = null;
  };
  const run = () => {
    cancel();
    flush();
  };
  return {
    schedule: () => {
      if (frame !== null || timer !== null) return;
      if (typeof requestAnimationFrame === "function") frame = requestAnimationFrame(run);
      timer = setTimeout(run, FRAME_BATCH_FALLBACK_MS);
    },
    flush: () => {
      if (frame !== null || timer !== null) run();
    },
    cancel,
  };
}
