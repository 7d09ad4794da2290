/**
 * The IDE layout's resizable sizes and where they are remembered: the web
 * view's browser storage, so a size is there at the first render after a
 * restart and never waits on the core.
 */
export interface SizeRule {
  /** Browser-storage key. */
  key: string;
  /** The size before the user changes it, in px. */
  fallback: number;
  min: number;
  max: number;
}

/** The chat column's width. */
export const CHAT_WIDTH: SizeRule = { key: "zv_ide_chat_width", fallback: 368, min: 280, max: 760 };
/** The bottom panel's height under its header. */
export const BOTTOM_HEIGHT: SizeRule = {
  key: "zv_ide_bottom_height",
  fallback: 206,
  min: 96,
  max: 720,
};

/**
 * A size kept inside the rule's bounds and the room there is (`room`, when
 * smaller than the rule's maximum), in whole pixels; anything that is not a
 * number gives the rule's fallback.
 *
 * @example clampSize(CHAT_WIDTH, 9999) // 760
 * @example clampSize(CHAT_WIDTH, 500, 420) // 420
 */
export function clampSize(rule: SizeRule, value: number, room = Infinity): number {
  if (!Number.isFinite(value)) return rule.fallback;
  const max = Math.max(rule.min, Math.min(rule.max, room));
  return Math.round(Math.min(max, Math.max(rule.min, value)));
}

/** The remembered size, or the fallback when none is stored or storage cannot be read. */
export function readSize(rule: SizeRule): number {
  try {
    const stored = globalThis.localStorage.getItem(rule.key);
    return stored === null ? rule.fallback : clampSize(rule, Number(stored));
  } catch {
    return rule.fallback;
  }
}

/** Remembers a size; a size that cannot be kept only lasts for this run. */
export function writeSize(rule: SizeRule, value: number): void {
  try {
    globalThis.localStorage.setItem(rule.key, String(clampSize(rule, value)));
  } catch {
    // Storage full or refused: the layout still works.
  }
}
