import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";

import { FollowEnd, isAtEnd } from "./followEnd";

/** The element that scrolls a conversation: the nearest ancestor marked as such. */
export const SCROLL_MARK = "data-message-scroll";

function scrollerOf(element: HTMLElement | null): HTMLElement | null {
  return element?.closest<HTMLElement>(`[${SCROLL_MARK}]`) ?? null;
}

const UP_KEYS = new Set(["ArrowUp", "PageUp", "Home"]);

export interface FollowEndHandle {
  /** The user is away from the end: the "К последнему" button shows. */
  away: boolean;
  /** Shows the end now and follows it from then on. */
  jumpToEnd: () => void;
}

/**
 * Keeps a conversation's end in view while it grows, by the rules of
 * {@link FollowEnd}. `content` is the element that grows; its scrolling
 * ancestor carries {@link SCROLL_MARK}. `showEndKey` changes on every event
 * that must show the newest content.
 */
export function useFollowEnd(
  content: RefObject<HTMLElement | null>,
  showEndKey: string,
): FollowEndHandle {
  const follow = useRef(new FollowEnd());
  const [away, setAway] = useState(false);

  const toEnd = useCallback(() => {
    const scroller = scrollerOf(content.current);
    if (!scroller) return;
    scroller.scrollTop = scroller.scrollHeight;
  }, [content]);

  const jumpToEnd = useCallback(() => {
    follow.current.showEnd();
    setAway(false);
    toEnd();
  }, [toEnd]);

  // A send, a finished reply, a session or view switch: show the end.
  useLayoutEffect(() => {
    jumpToEnd();
  }, [showEndKey, jumpToEnd]);

  useEffect(() => {
    const element = content.current;
    const scroller = scrollerOf(element);
    if (!element || !scroller) return;
    const onScroll = () => {
      follow.current.scrolled(scroller);
      setAway(!isAtEnd(scroller));
    };
    const movedUp = () => {
      follow.current.userMovedUp();
    };
    const onWheel = (event: WheelEvent) => {
      if (event.deltaY < 0) movedUp();
    };
    const onKey = (event: KeyboardEvent) => {
      if (UP_KEYS.has(event.key)) movedUp();
    };
    // Growth of the list, and of anything around it (the composer), keeps the
    // end in view while following.
    const observer =
      typeof ResizeObserver === "undefined"
        ? null
        : new ResizeObserver(() => {
            if (follow.current.following) toEnd();
            else setAway(!isAtEnd(scroller));
          });
    observer?.observe(element);
    observer?.observe(scroller);
    scroller.addEventListener("scroll", onScroll, { passive: true });
    scroller.addEventListener("wheel", onWheel, { passive: true });
    scroller.addEventListener("touchmove", movedUp, { passive: true });
    scroller.addEventListener("keydown", onKey);
    return () => {
      observer?.disconnect();
      scroller.removeEventListener("scroll", onScroll);
      scroller.removeEventListener("wheel", onWheel);
      scroller.removeEventListener("touchmove", movedUp);
      scroller.removeEventListener("keydown", onKey);
    };
  }, [content, toEnd]);

  return { away, jumpToEnd };
}
