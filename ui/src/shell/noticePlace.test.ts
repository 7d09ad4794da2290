import { describe, expect, it } from "vitest";

import { noticeBottom } from "./noticePlace";

const WINDOW = { width: 1000, height: 800 };
const NOTICE = { width: 300, height: 40 };

describe("where the notice sits", () => {
  it.each([
    ["no composer", [], 18],
    // The Deck's composer across the lower middle and right: the notice goes above it.
    ["a composer under the corner", [{ left: 300, right: 990, top: 680, bottom: 780 }], 128],
    // Left of the notice's columns: x 682..982 is the notice, the composer ends at 682.
    [
      "a composer ending where the notice begins",
      [{ left: 0, right: 682, top: 680, bottom: 780 }],
      18,
    ],
    [
      "a composer reaching one pixel into its columns",
      [{ left: 0, right: 683, top: 680, bottom: 780 }],
      128,
    ],
    // Above the notice's rows (they span 742..782): no overlap at 742, overlap at 743.
    [
      "a composer ending where the notice's rows begin",
      [{ left: 300, right: 990, top: 600, bottom: 742 }],
      18,
    ],
    [
      "a composer ending one pixel into its rows",
      [{ left: 300, right: 990, top: 600, bottom: 743 }],
      208,
    ],
    // Raised over the IDE column's composer, it lands on a second one and rises again.
    [
      "two composers stacked",
      [
        { left: 600, right: 1000, top: 700, bottom: 800 },
        { left: 600, right: 1000, top: 620, bottom: 690 },
      ],
      188,
    ],
    // A composer that is not shown has no width.
    ["a hidden composer", [{ left: 0, right: 0, top: 0, bottom: 0 }], 18],
  ] as const)("with %s: %d px from the bottom", (_name, composers, bottom) => {
    expect(noticeBottom(WINDOW, NOTICE, composers)).toBe(bottom);
  });
});
