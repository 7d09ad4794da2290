/** A box on the page, as getBoundingClientRect gives it. */
export interface Box {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/** The notice's margin from the window's corner, and its gap above a composer. */
export const NOTICE_MARGIN = 18;
const GAP = 8;

/**
 * How far from the window's bottom edge the notice sits: in the lower right
 * corner, raised above every composer whose controls it would otherwise
 * cover (one that shares its columns and reaches into its rows).
 *
 * @example noticeBottom({ width: 1000, height: 800 }, { width: 300, height: 40 }, [
 *   { left: 400, right: 990, top: 680, bottom: 780 },
 * ]) // 128
 */
export function noticeBottom(
  viewport: { width: number; height: number },
  notice: { width: number; height: number },
  composers: readonly Box[],
): number {
  let bottom = NOTICE_MARGIN;
  // Raising the notice over one composer may bring it onto another: repeat until still.
  for (let moved = true; moved;) {
    moved = false;
    const right = viewport.width - NOTICE_MARGIN;
    const left = right - notice.width;
    const lower = viewport.height - bottom;
    const upper = lower - notice.height;
    for (const box of composers) {
      const sharesColumns = box.left < right && box.right > left;
      const sharesRows = box.top < lower && box.bottom > upper;
      if (box.right > box.left && sharesColumns && sharesRows) {
        bottom = viewport.height - box.top + GAP;
        moved = true;
      }
    }
  }
  return bottom;
}
