import { useLayoutEffect, useState, type RefObject } from "react";

/** The rows of a list of equal rows that are drawn: from `start` up to (not including) `end`. */
export interface RowWindow {
  start: number;
  end: number;
}

/**
 * The rows near the viewport of a list of `count` rows of `rowHeight` px,
 * with `overscan` rows beyond each edge; a view without a height yet counts
 * as `fallbackHeight`. Constant time whatever the count, so that a list of
 * 200,000 rows costs no more than one of 200.
 *
 * @example rowWindow({ scrollTop: 190, viewHeight: 95, count: 100, rowHeight: 19, overscan: 2 }) // { start: 8, end: 17 }
 */
export function rowWindow({
  scrollTop,
  viewHeight,
  count,
  rowHeight,
  overscan,
  fallbackHeight = 0,
}: {
  scrollTop: number;
  viewHeight: number;
  count: number;
  rowHeight: number;
  overscan: number;
  fallbackHeight?: number;
}): RowWindow {
  const height = viewHeight > 0 ? viewHeight : fallbackHeight;
  const first = Math.floor(Math.max(0, scrollTop) / rowHeight);
  const last = Math.ceil((Math.max(0, scrollTop) + height) / rowHeight);
  const start = Math.min(count, Math.max(0, first - overscan));
  return { start, end: Math.max(start, Math.min(count, last + overscan)) };
}

/**
 * The row window of a scrolling element holding `count` rows of `rowHeight`
 * px, followed as it scrolls and resizes; a new window only when the drawn
 * rows change, so that scrolling within them renders nothing.
 */
export function useRowWindow(
  scroller: RefObject<HTMLElement | null>,
  count: number,
  rowHeight: number,
  overscan: number,
  fallbackHeight: number,
): RowWindow {
  const measure = (): RowWindow => {
    const element = scroller.current;
    return rowWindow({
      scrollTop: element?.scrollTop ?? 0,
      viewHeight: element?.clientHeight ?? 0,
      count,
      rowHeight,
      overscan,
      fallbackHeight,
    });
  };
  const [shownRows, setShownRows] = useState<RowWindow>(measure);
  useLayoutEffect(() => {
    const element = scroller.current;
    const follow = () => {
      const next = measure();
      setShownRows((shown) =>
        shown.start === next.start && shown.end === next.end ? shown : next,
      );
    };
    follow();
    if (element === null) return;
    element.addEventListener("scroll", follow, { passive: true });
    const resizes = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(follow);
    resizes?.observe(element);
    return () => {
      element.removeEventListener("scroll", follow);
      resizes?.disconnect();
    };
    // measure reads only these.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [scroller, count, rowHeight, overscan, fallbackHeight]);
  return shownRows;
}
