export interface BackgroundTile {
  index: number;
  /** Seconds of one slow breath. */
  breathSeconds: number;
  /** Whether the tile carries the small blinking dot. */
  dot: boolean;
}

export const TILE_COUNT = 40;
export const TILE_COLUMNS = 8;

/**
 * The sign-in background's tiles: each breathes at its own pace (4.5 s plus
 * 0.9 s per step of its index modulo 5), and a scattered few carry a dot.
 */
export function backgroundTiles(): BackgroundTile[] {
  return Array.from({ length: TILE_COUNT }, (_, index) => ({
    index,
    breathSeconds: Math.round((4.5 + 0.9 * (index % 5)) * 10) / 10,
    dot: index % 7 === 2 || index % 11 === 4,
  }));
}
