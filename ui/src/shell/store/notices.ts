import type { StoreAccess } from "./storeAccess";

export const NOTICE_MS = 2600;

/** The one notice line: a new notice replaces the shown one and restarts its time. */
export class Notices {
  private timer: ReturnType<typeof setTimeout> | undefined;

  constructor(private readonly access: Pick<StoreAccess, "set">) {}

  show(text: string): void {
    clearTimeout(this.timer);
    this.access.set({ notice: text });
    this.timer = setTimeout(() => {
      this.access.set({ notice: null });
    }, NOTICE_MS);
  }

  /** Drops the pending hide when the interface goes down. */
  cancel(): void {
    clearTimeout(this.timer);
  }
}
