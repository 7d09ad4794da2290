// @vitest-environment node
import { describe, expect, it } from "vitest";
import { PullProgressTracker, pullProgressLabel } from "./pullProgress";

describe("pullProgressLabel", () => {
  it.each([
    ["pulling 9107776d", 25, "downloading 25%"],
    ["  Pulling manifest ", undefined, "Pulling manifest"],
    ["verifying sha256 digest", 98, "verifying"],
    ["writing manifest", 98, "writing manifest"],
    ["SUCCESS", 100, "success"],
    ["copying", 40, "copying 40%"],
    ["", 40, "downloading 40%"],
    ["", undefined, "downloading…"],
    ["removing unused layers", undefined, "removing unused layers"],
  ])("(%j, %s) gives %j", (status, percent, expected) => {
    expect(pullProgressLabel(status, percent)).toBe(expected);
  });
});

describe("PullProgressTracker", () => {
  it("keeps at least 98 per cent while verifying without lowering the last known percent", () => {
    const tracker = new PullProgressTracker();
    expect(tracker.report({ status: "verifying" }).percent).toBe(98);
    expect(tracker.report({ status: "pulling x", completed: 99.6, total: 100 }).percent).toBe(100);
    expect(tracker.report({ status: "writing manifest" }).percent).toBe(100);
    expect(tracker.report({ status: "pulling x", completed: 5, total: 0 }).percent).toBeUndefined();
    expect(tracker.report({ status: "pulling x", completed: "5", total: 10 })).toEqual({
      status: "pulling x",
      total: 10,
      label: "pulling x",
      done: false,
    });
    expect(tracker.report({ status: 7, completed: 250, total: 100 })).toEqual({
      status: "",
      completed: 250,
      total: 100,
      percent: 100,
      label: "downloading 100%",
      done: false,
    });
  });
});
