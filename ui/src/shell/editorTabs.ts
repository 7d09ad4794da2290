import type { EditorTab } from "./appState";

/**
 * Whether a tab holds text that is not on disk.
 *
 * @example isDirty({ ...tab, text: "a", savedText: "b" }) // true
 */
export function isDirty(tab: Pick<EditorTab, "text" | "savedText">): boolean {
  return tab.text !== tab.savedText;
}

/** The open tabs and the active one after a change. */
export interface TabsState {
  tabs: EditorTab[];
  activePath: string | null;
}

/**
 * Removes the tab of a path. Closing the active tab activates the last of the
 * remaining tabs (or none), not a neighbour; closing another keeps the active one.
 *
 * @example afterClose([a, b, c], b.path, b.path) // { tabs: [a, c], activePath: c.path }
 */
export function afterClose(
  tabs: readonly EditorTab[],
  activePath: string | null,
  path: string,
): TabsState {
  const remaining = tabs.filter((tab) => tab.path !== path);
  if (activePath !== path) return { tabs: remaining, activePath };
  return { tabs: remaining, activePath: remaining.at(-1)?.path ?? null };
}

/**
 * Replaces the text of one tab; other tabs are kept as they are (same objects).
 *
 * @example withText([a], a.path, "new")[0].text // "new"
 */
export function withText(tabs: EditorTab[], path: string | null, text: string): EditorTab[] {
  if (path === null || !tabs.some((tab) => tab.path === path && tab.text !== text)) return tabs;
  return tabs.map((tab) => (tab.path === path ? { ...tab, text } : tab));
}

/**
 * Marks the text that was written as the tab's saved text. Typing that went on
 * during the write keeps the tab dirty; a tab closed meanwhile stays closed.
 *
 * @example withSavedText([a], a.path, a.text)[0].savedText === a.text // true
 */
export function withSavedText(tabs: EditorTab[], path: string, written: string): EditorTab[] {
  return tabs.map((tab) => (tab.path === path ? { ...tab, savedText: written } : tab));
}

/**
 * A tab whose text was replaced from outside its editor: the new text is what
 * the disk holds, and an open editor shows it.
 *
 * @example withLoadedText({ ...tab, revision: 1 }, "x") // { ...tab, text: "x", savedText: "x", revision: 2 }
 */
export function withLoadedText<T extends EditorTab>(tab: T, text: string): T {
  return { ...tab, text, savedText: text, revision: (tab.revision ?? 0) + 1 };
}
