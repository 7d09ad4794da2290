import { describe, expect, it } from "vitest";

import type { PullProgress } from "./ollamaTypes";
import { PullRateMeter } from "./pullRate";

const layer = (completed: number, total = 1_000_000, status = "pulling aaaa"): PullProgress => ({
  status,
  completed,
  total,
  label: "",
  done: false,
});

describe("PullRateMeter", () => {
  it("measures speed and time left once half a second has passed", () => {
    const meter = new PullRateMeter();
    expect(meter.report(layer(0), 0)).toEqual({
      completed: 0,
      total: 1_000_000,
      bytesPerSecond: null,
      secondsLeft: null,
    });
    // 499 ms is too short to tell; 500 ms is enough.
    expect(meter.report(layer(100_000), 499)?.bytesPerSecond).toBeNull();
    const figures = meter.report(layer(250_000), 500);
    expect(figures?.bytesPerSecond).toBe(500_000);
    expect(figures?.secondsLeft).toBe(1.5);
  });

  it("starts again on a new layer and ignores reports without sizes", () => {
    const meter = new PullRateMeter();
    meter.report(layer(0), 0);
    meter.report(layer(900_000), 1000);
    expect(meter.report({ status: "verifying sha256 digest", label: "", done: false }, 1100)).toBe(
      null,
    );
    const next = meter.report(layer(10, 50, "pulling bbbb"), 1200);
    expect(next).toEqual({ completed: 10, total: 50, bytesPerSecond: null, secondsLeft: null });
  });

  it("averages over the last five seconds only", () => {
    const meter = new PullRateMeter();
    // A slow start (100 kB/s for 10 s), then 1 MB/s.
    for (let second = 0; second <= 10; second += 1)
      meter.report(layer(second * 100_000, 1e9), second * 1000);
    let figures = null;
    for (let second = 11; second <= 20; second += 1) {
      figures = meter.report(layer(1_000_000 + (second - 10) * 1_000_000, 1e9), second * 1000);
    }
    expect(figures?.bytesPerSecond).toBe(1_000_000);
  });

  it("has no time left to show while nothing moves", () => {
    const meter = new PullRateMeter();
    meter.report(layer(500), 0);
    expect(meter.report(layer(500), 2000)).toMatchObject({ bytesPerSecond: 0, secondsLeft: null });
  });
});
