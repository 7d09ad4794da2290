import { useMemo, useRef } from "react";

/**
 * A split of a text that grows while a reply streams, made by going on from
 * the split of the text before (`split(previous, text)`), so that each
 * fragment costs what it adds rather than the whole text. `split` must answer
 * the same as a split from nothing whatever it is handed as `previous`.
 */
export function useGrowingSplit<T>(
  text: string,
  split: (previous: T | null, text: string) => T,
): T {
  const last = useRef<T | null>(null);
  return useMemo(() => {
    const next = split(last.current, text);
    last.current = next;
    return next;
  }, [text, split]);
}
