import { pullOllamaModel } from "../../../models/ollamaClient";
import type { PullProgress } from "../../../models/ollamaTypes";
import { PullRateMeter, type PullFigures } from "../../../models/pullRate";
import type { BannerMessage } from "../settingsTypes";
import { OLLAMA_TEXT } from "./ollamaTexts";
import { downloadReport, failureText } from "./ollamaTabRules";

/** What a model card shows of its download: the latest report, and the error once it failed. */
export interface DownloadEntry {
  progress: PullProgress;
  /** Sizes, speed and time left, when the report carries sizes. */
  figures?: PullFigures | null;
  error?: string;
}

/** What a download needs from the screen that started it. */
export interface DownloadHooks {
  /** The shell's current runtime address, used for the download. */
  address: string;
  /** Reloads the installed list once a model has arrived. */
  refresh: () => Promise<unknown>;
  /** Shows the result in the settings banner. */
  report: (message: BannerMessage) => void;
}

const CONNECTING: PullProgress = {
  status: "connecting",
  percent: 0,
  label: OLLAMA_TEXT.connectingLabel,
  done: false,
};
const FAILED: PullProgress = { status: "error", label: OLLAMA_TEXT.errorLabel, done: false };

interface Run {
  controller: AbortController;
  /** Set when the whole screen went away: the run ends without a word. */
  silent: boolean;
}

/**
 * The model downloads of one settings screen: at most one per tag, several
 * tags at once, each with its own cancellation. Views read the entries
 * through `subscribe` and `snapshot`.
 */
export class OllamaDownloads {
  /** @param now the clock the speed is measured with (ms). */
  constructor(private readonly now: () => number = () => performance.now()) {}

  private entries: ReadonlyMap<string, DownloadEntry> = new Map();
  private readonly runs = new Map<string, Run>();
  private readonly listeners = new Set<() => void>();

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  /** The entries by tag; a new map after every change. */
  readonly snapshot = (): ReadonlyMap<string, DownloadEntry> => this.entries;

  isRunning(tag: string): boolean {
    return this.runs.has(tag);
  }

  /**
   * Downloads `tag` unless its download is already running. Resolves when the
   * download has ended and its result is reported; never rejects.
   */
  async start(tag: string, hooks: DownloadHooks): Promise<void> {
    if (this.runs.has(tag)) return;
    const run: Run = { controller: new AbortController(), silent: false };
    const { signal } = run.controller;
    this.runs.set(tag, run);
    this.put(tag, { progress: CONNECTING });
    // Forgotten before the last change is announced, so views never see a finished run as running.
    const forget = () => {
      if (this.runs.get(tag) === run) this.runs.delete(tag);
    };
    // Read afresh after every wait: the screen may have gone away meanwhile.
    const gone = () => run.silent;
    const meter = new PullRateMeter();
    try {
      await pullOllamaModel(
        hooks.address,
        tag,
        (progress) => {
          if (gone() || signal.aborted) return;
          this.put(tag, { progress, figures: meter.report(progress, this.now()) });
        },
        signal,
      );
      if (gone()) return;
      // The installed list must contain the model before its card stops showing progress.
      await hooks.refresh().catch(() => undefined);
      if (gone()) return;
      forget();
      this.put(tag, null);
      hooks.report(downloadReport(tag, { kind: "installed" }));
    } catch (error) {
      if (gone()) return;
      forget();
      if (signal.aborted) {
        this.put(tag, null);
        hooks.report(downloadReport(tag, { kind: "cancelled" }));
      } else {
        this.put(tag, { progress: FAILED, error: failureText(tag, error) });
        hooks.report(downloadReport(tag, { kind: "failed", error }));
      }
    } finally {
      forget();
    }
  }

  /** Cancels the running download of `tag`; it then ends as cancelled. */
  cancel(tag: string): void {
    this.runs.get(tag)?.controller.abort();
  }

  /** Cancels every running download without reporting, and forgets all entries. */
  abortAll(): void {
    for (const run of this.runs.values()) {
      run.silent = true;
      run.controller.abort();
    }
    this.runs.clear();
    if (this.entries.size > 0) {
      this.entries = new Map();
      this.notify();
    }
  }

  private put(tag: string, entry: DownloadEntry | null): void {
    const next = new Map(this.entries);
    if (entry) next.set(tag, entry);
    else next.delete(tag);
    this.entries = next;
    this.notify();
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }
}
