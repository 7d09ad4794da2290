/**
 * Waiting for a browser sign-in to come back from the core. The core hands the
 * result over twice, as an event and through polling; the guard lets exactly
 * one of them finish the sign-in.
 */
import { listenAuthCallback, pollBrowserAuth, type BrowserAuthResult } from "../../bridge";

export const POLL_INTERVAL_MS = 650;

/**
 * Accepts a sign-in result once: only for the state being waited for, and
 * only the first time that state is delivered.
 */
export class HandledStateGuard {
  private waitingFor: string | null = null;
  private handled: string | null = null;

  /** A new sign-in: wait for its state and forget what was handled before. */
  begin(state: string): void {
    this.waitingFor = state;
    this.handled = null;
  }

  /** Waiting ended (finished, cancelled, or the screen went away): nothing is accepted. */
  end(): void {
    this.waitingFor = null;
  }

  /** True when the result finishes the sign-in; marks its state as handled. */
  accept(result: BrowserAuthResult): boolean {
    const state = this.waitingFor;
    if (state === null || result.state !== state || this.handled === state) return false;
    this.handled = state;
    return true;
  }
}

export interface AuthChannels {
  listen: (handler: (result: BrowserAuthResult) => void) => Promise<() => void>;
  poll: (state: string) => Promise<BrowserAuthResult | null>;
}

const CORE_CHANNELS: AuthChannels = { listen: listenAuthCallback, poll: pollBrowserAuth };

/**
 * Listens for the sign-in event and polls the core every 650 ms for the
 * state; every result with a token goes to `deliver`. A failed poll counts
 * as no result. Returns the function that stops both.
 */
export function watchBrowserSignIn(
  state: string,
  deliver: (result: BrowserAuthResult) => void,
  channels: AuthChannels = CORE_CHANNELS,
): () => void {
  let stopped = false;
  let unsubscribe: (() => void) | null = null;

  channels
    .listen((result) => {
      if (!stopped) deliver(result);
    })
    .then(
      (end) => {
        // The subscription may only come into being after waiting ended.
        if (stopped) end();
        else unsubscribe = end;
      },
      () => undefined,
    );

  const timer = setInterval(() => {
    channels.poll(state).then(
      (result) => {
        if (!stopped && result?.token) deliver(result);
      },
      () => undefined,
    );
  }, POLL_INTERVAL_MS);

  return () => {
    stopped = true;
    clearInterval(timer);
    unsubscribe?.();
    unsubscribe = null;
  };
}
