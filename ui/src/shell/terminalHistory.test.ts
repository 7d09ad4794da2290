import { describe, expect, it } from "vitest";

import { historiesFromKv, historyKey, stepHistory, withCommand } from "./terminalHistory";

describe("the terminal's history", () => {
  it.each([
    [199, 200, "c0"],
    [200, 200, "c1"],
  ])("with %i commands and one more keeps %i, the oldest now %j", (before, after, oldest) => {
    const history = Array.from({ length: before }, (_, i) => `c${i}`);
    const next = withCommand(history, "new");
    expect(next).toHaveLength(after);
    expect(next[0]).toBe(oldest);
    expect(next[next.length - 1]).toBe("new");
  });

  it("keeps a command repeated at once only once", () => {
    expect(withCommand(["ls", "make"], "make")).toEqual(["ls", "make"]);
    expect(withCommand(["make", "ls"], "make")).toEqual(["make", "ls", "make"]);
  });

  it("reads the stored histories by project and skips damaged entries", () => {
    expect(
      historiesFromKv({
        theme: "dark",
        [historyKey("/p/a")]: JSON.stringify(["ls", "make"]),
        [historyKey("")]: JSON.stringify(["pwd"]),
        [historyKey("/p/broken")]: "[not json",
        [historyKey("/p/odd")]: JSON.stringify([1, 2]),
      }),
    ).toEqual({ "/p/a": ["ls", "make"], "": ["pwd"] });
  });

  it.each([
    [null, -1, 2],
    [2, -1, 1],
    [0, -1, 0],
    [1, 1, 2],
    [2, 1, null],
    [null, 1, null],
  ] as const)("from %j, %i leads to %j", (from, direction, to) => {
    expect(stepHistory(["a", "b", "c"], from, direction)).toBe(to);
  });

  it("walks nowhere in an empty history", () => {
    expect(stepHistory([], null, -1)).toBeNull();
  });
});
