import type { EditorTab } from "./appState";

/**
 * The text of the tab whose editor is on screen, as the editor holds it. While
 * an editor lives its document is the tab's text: the store's copy is brought
 * up to date only when the tab turns dirty or clean and when the editor goes,
 * so that typing in a large file never copies the whole file on a key.
 */
export interface LiveTextSource {
  /** The tab's `revision` the editor shows. */
  revision: number | undefined;
  /** The whole text, or at most its first `maxChars` characters when given. */
  read: (maxChars?: number) => string;
}

const sources = new Map<string, LiveTextSource>();

/** The editor of a path now holds its text; the returned function ends that. */
export function provideLiveText(path: string, source: LiveTextSource): () => void {
  sources.set(path, source);
  return () => {
    if (sources.get(path) === source) sources.delete(path);
  };
}

/**
 * The text a tab holds now: its editor's when one shows the tab's current
 * text, else the store's copy (a text replaced from outside counts at once).
 * With `maxChars`, only the text's beginning up to that many characters: what
 * a caller keeps of it, read without copying a large file whole.
 */
export function liveTextOf(tab: EditorTab, maxChars?: number): string {
  const source = sources.get(tab.path);
  if (source !== undefined && source.revision === tab.revision) return source.read(maxChars);
  return maxChars === undefined ? tab.text : tab.text.slice(0, maxChars);
}
