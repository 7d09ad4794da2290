import { useEffect, useLayoutEffect, useRef, useState } from "react";

import { searchProjectFiles } from "../../bridge";
import {
  coreQueryOf,
  QUICK_OPEN_FETCH_LIMIT,
  rankPaths,
  type QuickOpenItem,
} from "./quickOpenSearch";

/** What a search of the project's files shows: ranked paths, whether the core capped them, whether it answered. */
export interface ProjectFileSearchState {
  items: QuickOpenItem[];
  truncated: boolean;
  loaded: boolean;
  /** The query these items answer; the one typed may be newer while its answer is on the way. */
  query?: string;
}

/**
 * The fuzzy search over every file of a project, as Ctrl+P and the chat's @
 * picker use it: the core filters by the query's first word (capped), the
 * ranking happens here; a new query waits 40 ms for the next key.
 */
export function useProjectFileSearch(root: string, query: string): ProjectFileSearchState {
  const [found, setFound] = useState<ProjectFileSearchState>({
    items: [],
    truncated: false,
    loaded: false,
  });
  useEffect(() => {
    let current = true;
    const timer = setTimeout(() => {
      searchProjectFiles(root, coreQueryOf(query), QUICK_OPEN_FETCH_LIMIT)
        .then((answer) => {
          if (current)
            setFound({
              items: rankPaths(query, answer.paths),
              truncated: answer.truncated,
              loaded: true,
              query,
            });
        })
        .catch(() => {
          if (current) setFound({ items: [], truncated: false, loaded: true, query });
        });
    }, 40);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [root, query]);
  return found;
}

/**
 * Enter in a file search: the list may still show an earlier query's paths
 * while the answer to what was typed is on the way, so a choice made then
 * waits for that answer and takes its best path; never one of the old list.
 * Returns the function that chooses the item at `selected`; it tells whether
 * the key was taken (false when the answered list has nothing to choose).
 */
export function useChoiceWhenAnswered(
  found: ProjectFileSearchState,
  query: string,
  choose: (item: QuickOpenItem) => void,
): (selected: number) => boolean {
  const answered = found.query === query;
  const [chooseWhenAnswered, setChooseWhenAnswered] = useState(false);
  // The answer's effect calls the newest `choose`, without running again when it changes.
  const chooseLatest = useRef(choose);
  useLayoutEffect(() => {
    chooseLatest.current = choose;
  });

  useEffect(() => {
    if (!chooseWhenAnswered || !answered) return;
    setChooseWhenAnswered(false);
    const best = found.items[0];
    if (best) chooseLatest.current(best);
  }, [chooseWhenAnswered, answered, found.items]);

  return (selected) => {
    if (!answered) {
      setChooseWhenAnswered(true);
      return true;
    }
    const item = found.items[selected];
    if (!item) return false;
    choose(item);
    return true;
  };
}
