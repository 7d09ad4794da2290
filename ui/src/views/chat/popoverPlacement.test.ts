import { describe, expect, it } from "vitest";

import { popoverPlacement, type ButtonRect } from "./popoverPlacement";

function button(top: number, left = 600, width = 100, height = 30): ButtonRect {
  return { top, bottom: top + height, left, right: left + width };
}

describe("popoverPlacement", () => {
  it.each([
    // A composer near the bottom of the window opens upwards even when it prefers down.
    [
      "reasoning, bottom of the window, prefers down",
      button(700),
      800,
      "reasoning",
      "down",
      "above",
    ],
    // The start screen's composer with room below opens down.
    ["model, start screen, room below", button(300), 900, "model", "down", "below"],
    [
      "model, prefers down, short below but less room above",
      button(200),
      480,
      "model",
      "down",
      "below",
    ],
    ["autonomy, prefers up, 280 above", button(400), 900, "autonomy", "up", "above"],
    [
      "model, prefers up, little room anywhere but more above",
      button(250),
      470,
      "model",
      "up",
      "above",
    ],
    ["model, prefers up, more room below than above", button(100), 900, "model", "up", "below"],
  ] as const)("%s", (_name, rect, height, kind, direction, side) => {
    expect(popoverPlacement(rect, 1200, height, kind, direction).side).toBe(side);
  });

  it("ends the model and reasoning popovers at the button's right edge and starts the autonomy one at its left", () => {
    const rect = button(700, 500, 120);
    expect(popoverPlacement(rect, 1200, 800, "model", "up").left).toBe(620 - 388);
    expect(popoverPlacement(rect, 1200, 800, "reasoning", "up").left).toBe(620 - 272);
    expect(popoverPlacement(rect, 1200, 800, "autonomy", "up").left).toBe(500);
  });

  it.each([
    ["model at the left edge", button(700, 20), 1200, "model", { left: 12, width: 388 }],
    [
      "autonomy at the right edge",
      button(700, 1150),
      1200,
      "autonomy",
      { left: 1200 - 316 - 12, width: 316 },
    ],
    ["model in a narrow window", button(700, 100), 300, "model", { left: 12, width: 276 }],
  ] as const)("keeps %s inside the window", (_name, rect, width, kind, expected) => {
    expect(popoverPlacement(rect, width, 800, kind, "up")).toMatchObject(expected);
  });

  it("caps the height by the room on the chosen side, 8 px from the button", () => {
    // Above: room = 400 - 52 - 8 = 340, less than the model's 428.
    expect(popoverPlacement(button(400), 1200, 900, "model", "up")).toEqual({
      side: "above",
      left: 312,
      width: 388,
      bottom: 900 - 392,
      maxHeight: 340,
    });
    // Below: room = 600 - 130 - 12 - 8 = 450, more than the reasoning popover's 316.
    expect(popoverPlacement(button(100), 1200, 600, "reasoning", "down")).toEqual({
      side: "below",
      left: 428,
      width: 272,
      top: 138,
      maxHeight: 316,
    });
    // No room at all still leaves 120 px.
    expect(popoverPlacement(button(60), 1200, 110, "autonomy", "down").maxHeight).toBe(120);
  });
});
