import { describe, expect, it } from "vitest";

import { parseBudgetInput } from "./ContextSettingsTab";

describe("the attachment budget as typed", () => {
  it("accepts whole numbers from 1000 to 2000000, with blanks or separators", () => {
    const cases: [string, number | null][] = [
      ["999", null],
      ["1000", 1000],
      ["100 000", 100_000],
      ["100,000", 100_000],
      ["100\u00a0000", 100_000],
      ["2000000", 2_000_000],
      ["2000001", null],
      ["", null],
      ["-5000", null],
      ["1e5", null],
      ["12.5k", null],
    ];
    for (const [text, budget] of cases) expect(parseBudgetInput(text), text).toBe(budget);
  });
});
