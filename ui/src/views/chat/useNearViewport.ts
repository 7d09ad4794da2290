import { useEffect, useState, type RefObject } from "react";

import { SCROLL_MARK } from "./useFollowEnd";

/** How far outside the conversation's viewport a block is drawn ahead of being seen. */
const AHEAD_PX = 1500;
/**
 * How far outside the viewport a drawn block is kept: beyond it, the block
 * gives its drawing back. Beyond {@link AHEAD_PX}, so that scrolling to and fro
 * near the edge does not draw the same block again and again; not far beyond,
 * because a drawn block is laid out with the page wherever it is.
 */
const KEEP_PX = 2500;

/** Whether a block is drawn, and the height it had when it last gave its drawing back. */
export interface NearViewport {
  near: boolean;
  /** Measured as the block was given back; null while it is drawn or was never drawn. */
  heldPx: number | null;
}

/**
 * Whether a block of a long reply is to be drawn: always when `eager`,
 * otherwise while it is within {@link AHEAD_PX} of its conversation's
 * viewport, and until it is more than {@link KEEP_PX} away from it. So the
 * page holds only the blocks near the view, however long the conversation
 * grew while the view followed its end.
 */
export function useNearViewport(
  element: RefObject<HTMLElement | null>,
  eager: boolean,
): NearViewport {
  const [shown, setShown] = useState<NearViewport>({ near: eager, heldPx: null });
  const { near } = shown;
  useEffect(() => {
    if (eager) {
      setShown((was) => (was.near ? was : { ...was, near: true }));
      return;
    }
    const target = element.current;
    if (!target || typeof IntersectionObserver === "undefined") {
      setShown((was) => (was.near ? was : { ...was, near: true }));
      return;
    }
    const observer = new IntersectionObserver(
      (entries) => {
        const entry = entries.at(-1);
        if (!entry || entry.isIntersecting !== !near) return;
        // The height it stands in with is the one it has now, before its drawing goes.
        setShown(
          near ? { near: false, heldPx: target.offsetHeight } : { near: true, heldPx: null },
        );
      },
      {
        root: target.closest(`[${SCROLL_MARK}]`),
        rootMargin: `${near ? KEEP_PX : AHEAD_PX}px 0px`,
      },
    );
    observer.observe(target);
    return () => {
      observer.disconnect();
    };
  }, [element, near, eager]);
  return eager ? { near: true, heldPx: null } : shown;
}
