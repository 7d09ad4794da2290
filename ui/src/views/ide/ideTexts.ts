import { textGroup } from "../../i18n";

/** The IDE view's texts, read in the current language. */
export const IDE_TEXT = textGroup("ide");

/** Bar widths of the tree's loading placeholder, in per cent, and which rows sit further in. */
export const SKELETON_ROWS: readonly { width: number; indent: number }[] = [
  72, 58, 84, 48, 66, 78, 52, 64,
].map((width, index) => ({ width, indent: index % 3 === 0 ? 4 : 18 }));
