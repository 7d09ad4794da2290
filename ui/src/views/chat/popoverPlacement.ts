/** The three popovers of a composer. */
export type PopoverKind = "model" | "reasoning" | "autonomy";
/** Which way a composer prefers its popovers to open. */
export type PopoverDirection = "up" | "down";

/** A button's rectangle in window coordinates. */
export interface ButtonRect {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

/** Where a popover floats, in fixed window coordinates. */
export interface PopoverPlacement {
  side: "above" | "below";
  left: number;
  width: number;
  /** The top edge when below the button. */
  top?: number;
  /** The distance of the bottom edge from the window's bottom when above the button. */
  bottom?: number;
  maxHeight: number;
}

const WIDTH: Record<PopoverKind, number> = { model: 388, autonomy: 316, reasoning: 272 };
const PREFERRED_HEIGHT: Record<PopoverKind, number> = { model: 428, reasoning: 316, autonomy: 256 };

/** Kept free at the top for the title bar. */
const TITLE_BAR = 52;
const GAP = 8;
const WINDOW_MARGIN = 12;
const MIN_ROOM = 120;
/** Below this much room a "down" popover considers opening above. */
const DOWN_ENOUGH = 240;
/** With this much room above an "up" popover opens above. */
const UP_ENOUGH = 280;

/**
 * The place of a composer popover beside its button. It opens on the preferred
 * side unless the room there is short and the other side has more; the model
 * and reasoning popovers end at the button's right edge, the autonomy popover
 * starts at its left edge, and every popover stays 12 px inside the window.
 *
 * @example
 * // A reasoning button near the bottom of a 1000 × 800 window, preferring "down":
 * popoverPlacement({ top: 700, bottom: 730, left: 600, right: 700 }, 1000, 800, "reasoning", "down")
 * // { side: "above", left: 428, width: 272, bottom: 108, maxHeight: 316 }
 */
export function popoverPlacement(
  button: ButtonRect,
  windowWidth: number,
  windowHeight: number,
  kind: PopoverKind,
  direction: PopoverDirection,
): PopoverPlacement {
  const width = Math.min(WIDTH[kind], windowWidth - 2 * WINDOW_MARGIN);
  const preferred = PREFERRED_HEIGHT[kind];
  const roomAbove = Math.max(MIN_ROOM, button.top - TITLE_BAR - GAP);
  const roomBelow = Math.max(MIN_ROOM, windowHeight - button.bottom - WINDOW_MARGIN - GAP);
  const above =
    direction === "down"
      ? roomBelow < Math.min(preferred, DOWN_ENOUGH) && roomAbove > roomBelow
      : roomAbove >= Math.min(preferred, UP_ENOUGH) || roomAbove >= roomBelow;

  const anchored = kind === "autonomy" ? button.left : button.right - width;
  const left = Math.max(WINDOW_MARGIN, Math.min(anchored, windowWidth - width - WINDOW_MARGIN));

  if (above)
    return {
      side: "above",
      left,
      width,
      bottom: windowHeight - (button.top - GAP),
      maxHeight: Math.min(preferred, roomAbove),
    };
  return {
    side: "below",
    left,
    width,
    top: button.bottom + GAP,
    maxHeight: Math.min(preferred, roomBelow),
  };
}
