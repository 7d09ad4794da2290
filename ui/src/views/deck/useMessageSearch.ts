import { useEffect, useState } from "react";

import type { MessageSearchHit } from "../../bridge";
import { useAppStore } from "../../shell/AppStoreContext";

/** How long typing must pause before the stored messages are searched. */
export const SEARCH_PAUSE_MS = 180;

const NO_HITS: readonly MessageSearchHit[] = [];

/**
 * The stored sessions whose messages match the search text, searched once the
 * typing pauses; an answer that a newer text overtook is dropped.
 */
export function useMessageSearch(text: string): readonly MessageSearchHit[] {
  const store = useAppStore();
  const [answer, setAnswer] = useState<{ text: string; hits: readonly MessageSearchHit[] }>({
    text: "",
    hits: NO_HITS,
  });
  const query = text.trim();
  useEffect(() => {
    if (query === "") return;
    let current = true;
    const timer = setTimeout(() => {
      void store.searchSessions(query).then((hits) => {
        if (current) setAnswer({ text: query, hits });
      });
    }, SEARCH_PAUSE_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [query, store]);
  return query !== "" && answer.text === query ? answer.hits : NO_HITS;
}
