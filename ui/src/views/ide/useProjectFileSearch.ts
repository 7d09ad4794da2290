import { useEffect, useState } from "react";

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
