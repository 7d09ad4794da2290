import { afterEach, describe, expect, it, vi } from "vitest";

import { FRAME_BATCH_FALLBACK_MS, frameBatch } from "./frameBatch";

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("frameBatch", () => {
  it("runs once per frame however many changes came, and at once when flushed", () => {
    vi.useFakeTimers({
      toFake: ["requestAnimationFrame", "cancelAnimationFrame", "setTimeout", "clearTimeout"],
    });
    const flush = vi.fn();
    const batch = frameBatch(flush);
    for (let fragment = 0; fragment < 5; fragment++) batch.schedule();
    expect(flush).not.toHaveBeenCalled();
    vi.advanceTimersToNextFrame();
    expect(flush).toHaveBeenCalledTimes(1);
    // Nothing scheduled: no run, however long.
    vi.advanceTimersByTime(FRAME_BATCH_FALLBACK_MS * 3);
    expect(flush).toHaveBeenCalledTimes(1);

    batch.schedule();
    batch.flush();
    expect(flush).toHaveBeenCalledTimes(2);
    vi.advanceTimersByTime(FRAME_BATCH_FALLBACK_MS * 3);
    batch.flush();
    expect(flush).toHaveBeenCalledTimes(2);

    batch.schedule();
    batch.cancel();
    vi.advanceTimersByTime(FRAME_BATCH_FALLBACK_MS * 3);
    expect(flush).toHaveBeenCalledTimes(2);
  });

  it("still runs without frames, after the fallback time and not before", () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    vi.stubGlobal("requestAnimationFrame", () => 1);
    vi.stubGlobal("cancelAnimationFrame", () => undefined);
    const flush = vi.fn();
    frameBatch(flush).schedule();
    vi.advanceTimersByTime(FRAME_BATCH_FALLBACK_MS - 1);
    expect(flush).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(flush).toHaveBeenCalledTimes(1);
  });
});
