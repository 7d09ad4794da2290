import { useEffect, useState, type RefObject } from "react";

import { SCROLL_MARK } from "./useFollowEnd";

/** How far outside the conversation's viewport a block is drawn ahead of being seen. */
const AHEAD_PX = 1500;

/**
 * Whether a block of a long reply is to be drawn: from the start when `eager`,
 * otherwise once it comes within {@link AHEAD_PX} of its conversation's
 * viewport. A block once drawn stays drawn (it is not drawn again), so only
 * the blocks the user came near cost anything.
 */
export function useNearViewport(element: RefObject<HTMLElement | null>, eager: boolean): boolean {
  const [near, setNear] = useState(eager);
  useEffect(() => {
    if (near || eager) return;
    const target = element.current;
    if (!target || typeof IntersectionObserver === "undefined") {
      setNear(true);
      return;
    }
    const observer = new IntersectionObserver(
      (entries) => {
        if (!entries.some((entry) => entry.isIntersecting)) return;
        observer.disconnect();
        setNear(true);
      },
      { root: target.closest(`[${SCROLL_MARK}]`), rootMargin: `${AHEAD_PX}px 0px` },
    );
    observer.observe(target);
    return () => {
      observer.disconnect();
    };
  }, [element, near, eager]);
  return near || eager;
}
