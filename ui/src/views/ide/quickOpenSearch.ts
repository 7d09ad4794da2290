import fuzzysort from "fuzzysort";

/** How many paths the core sends for one query; ranking happens here. */
export const QUICK_OPEN_FETCH_LIMIT = 5000;
/** How many ranked paths the list shows. */
export const QUICK_OPEN_SHOWN = 50;

/** One shown path, with the indexes of the characters that matched the query. */
export interface QuickOpenItem {
  path: string;
  matched: readonly number[];
}

/**
 * What the core filters by: the query's first word, lower-cased. Every path
 * the fuzzy ranking accepts holds that word's characters in order, so the
 * core's filter drops none of them.
 *
 * @example coreQueryOf("  Main src ") // "main"
 */
export function coreQueryOf(query: string): string {
  return (query.trim().split(/\s+/)[0] ?? "").toLowerCase();
}

/**
 * The paths best matching the query, best first; with an empty query the
 * first paths as the core listed them (shallow first).
 *
 * @example rankPaths("edts", ["src/edit.ts", "README.md"])[0].path // "src/edit.ts"
 */
export function rankPaths(
  query: string,
  paths: readonly string[],
  shown = QUICK_OPEN_SHOWN,
): QuickOpenItem[] {
  if (query.trim() === "") return paths.slice(0, shown).map((path) => ({ path, matched: [] }));
  return fuzzysort
    .go(query.trim(), paths, { limit: shown })
    .map((result) => ({ path: result.target, matched: result.indexes }));
}

/**
 * A path cut into runs of matched and unmatched characters, for drawing.
 *
 * @example markedRuns("abc", [1]) // [{ text: "a", matched: false }, { text: "b", matched: true }, { text: "c", matched: false }]
 */
export function markedRuns(
  text: string,
  matched: readonly number[],
): { text: string; matched: boolean }[] {
  const marks = new Set(matched);
  const runs: { text: string; matched: boolean }[] = [];
  for (let index = 0; index < text.length; index += 1) {
    const isMatched = marks.has(index);
    const last = runs.at(-1);
    if (last && last.matched === isMatched) last.text += text.charAt(index);
    else runs.push({ text: text.charAt(index), matched: isMatched });
  }
  return runs;
}
