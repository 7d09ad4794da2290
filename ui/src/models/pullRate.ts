import type { PullProgress } from "./ollamaTypes";

/** How much of a download is done, how fast it goes and how long it still takes. */
export interface PullFigures {
  completed: number;
  total: number;
  /** Null until enough time has passed to tell. */
  bytesPerSecond: number | null;
  /** Null while the speed is unknown or zero. */
  secondsLeft: number | null;
}

/** The speed is averaged over the reports of this last stretch of time. */
export const RATE_WINDOW_MS = 5000;
/** A speed measured over less time than this is too noisy to show. */
export const RATE_MIN_SPAN_MS = 500;

interface Sample {
  at: number;
  bytes: number;
}

/**
 * Turns a download's reports into figures. The runtime reports one layer at
 * a time, each with its own total, so the measurement starts again whenever
 * the reported layer changes.
 */
export class PullRateMeter {
  private samples: Sample[] = [];
  private layer = "";

  /** The figures for one report received at `now` (ms); null when it carries no sizes. */
  report(progress: PullProgress, now: number): PullFigures | null {
    const { completed, total } = progress;
    if (completed === undefined || total === undefined || total <= 0) return null;
    const layer = `${progress.status}\u0000${total}`;
    if (layer !== this.layer || completed < (this.samples.at(-1)?.bytes ?? 0)) {
      this.layer = layer;
      this.samples = [];
    }
    this.samples.push({ at: now, bytes: completed });
    while (this.samples.length > 2 && now - (this.samples[1]?.at ?? now) >= RATE_WINDOW_MS) {
      this.samples.shift();
    }
    const first = this.samples[0] ?? { at: now, bytes: completed };
    const span = now - first.at;
    const bytesPerSecond =
      span >= RATE_MIN_SPAN_MS ? ((completed - first.bytes) * 1000) / span : null;
    const secondsLeft =
      bytesPerSecond !== null && bytesPerSecond > 0
        ? Math.max(0, total - completed) / bytesPerSecond
        : null;
    return { completed, total, bytesPerSecond, secondsLeft };
  }
}
