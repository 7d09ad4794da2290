import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { BrowserAuthResult } from "../../bridge";
import {
  HandledStateGuard,
  POLL_INTERVAL_MS,
  watchBrowserSignIn,
  type AuthChannels,
} from "./browserSignIn";

const result = (state: string, token = "tok"): BrowserAuthResult => ({ state, token, name: "" });

describe("HandledStateGuard", () => {
  it("accepts the awaited state once, and nothing else", () => {
    const guard = new HandledStateGuard();
    expect(guard.accept(result("A"))).toBe(false); // not waiting yet
    guard.begin("A");
    expect(guard.accept(result("B"))).toBe(false); // another sign-in's state
    expect(guard.accept(result("A"))).toBe(true);
    expect(guard.accept(result("A", "other"))).toBe(false); // the second delivery
  });

  it("accepts nothing after waiting ended, and a new start forgets the handled state", () => {
    const guard = new HandledStateGuard();
    guard.begin("A");
    guard.end();
    expect(guard.accept(result("A"))).toBe(false); // arrived after a cancel
    guard.begin("A");
    expect(guard.accept(result("A"))).toBe(true);
    guard.begin("A");
    expect(guard.accept(result("A"))).toBe(true);
  });
});

describe("watchBrowserSignIn", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  function channels(pollAnswer: (state: string) => Promise<BrowserAuthResult | null>) {
    let emit: (r: BrowserAuthResult) => void = () => undefined;
    const unsubscribe = vi.fn();
    let resolveListen: (end: () => void) => void = () => undefined;
    const listening = new Promise<() => void>((resolve) => (resolveListen = resolve));
    const poll = vi.fn(pollAnswer);
    const fake: AuthChannels = {
      listen: (handler) => {
        emit = handler;
        return listening;
      },
      poll,
    };
    return {
      fake,
      poll,
      unsubscribe,
      subscribe: () => {
        resolveListen(unsubscribe);
      },
      emit: (r: BrowserAuthResult) => {
        emit(r);
      },
    };
  }

  it("polls every 650 ms with the state and delivers only results with a token", async () => {
    const answers: (BrowserAuthResult | null | Error)[] = [
      null,
      new Error("core"),
      result("S", ""),
      result("S"),
    ];
    const c = channels(() => {
      const next = answers.shift() ?? null;
      return next instanceof Error ? Promise.reject(next) : Promise.resolve(next);
    });
    c.subscribe();
    const deliver = vi.fn();
    const stop = watchBrowserSignIn("S", deliver, c.fake);

    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS - 1);
    expect(c.poll).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(c.poll).toHaveBeenCalledWith("S");
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 2);
    expect(deliver).not.toHaveBeenCalled(); // null, a failed poll, an empty token
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    expect(deliver).toHaveBeenCalledTimes(1);
    expect(c.poll).toHaveBeenCalledTimes(4);
    stop();
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 3);
    expect(c.poll).toHaveBeenCalledTimes(4);
  });

  it("lets the event and the poll racing on one sign-in finish it once through the guard", async () => {
    const c = channels(() => Promise.resolve(result("S")));
    c.subscribe();
    const guard = new HandledStateGuard();
    guard.begin("S");
    const finished = vi.fn();
    const stop = watchBrowserSignIn(
      "S",
      (r) => {
        if (guard.accept(r)) finished(r.token);
      },
      c.fake,
    );
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS - 2);
    c.emit(result("S"));
    await vi.advanceTimersByTimeAsync(4);
    expect(c.poll).toHaveBeenCalledTimes(1);
    expect(finished).toHaveBeenCalledTimes(1);
    stop();
  });

  it("ends a subscription that only came into being after waiting stopped", async () => {
    const c = channels(() => Promise.resolve(null));
    const deliver = vi.fn();
    const stop = watchBrowserSignIn("S", deliver, c.fake);
    stop();
    c.subscribe();
    await vi.advanceTimersByTimeAsync(0);
    expect(c.unsubscribe).toHaveBeenCalledTimes(1);
    c.emit(result("S"));
    expect(deliver).not.toHaveBeenCalled();
  });

  it("ends the subscription when stopped", async () => {
    const c = channels(() => Promise.resolve(null));
    c.subscribe();
    const stop = watchBrowserSignIn("S", vi.fn(), c.fake);
    await vi.advanceTimersByTimeAsync(0);
    stop();
    expect(c.unsubscribe).toHaveBeenCalledTimes(1);
  });
});
