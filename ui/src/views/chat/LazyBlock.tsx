import {
  createContext,
  useContext,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type ReactElement,
  type ReactNode,
} from "react";

import { useNearViewport } from "./useNearViewport";

/**
 * Whether the drawn blocks below skip their layout and painting while off
 * screen: a finished reply's do, a streaming reply's do not. Shown again after
 * a switch of layouts, a finished reply then lays out only the blocks on
 * screen; while a reply streams, its blocks pass the view's edge on nearly
 * every frame, and a window that paints in software spent more on skipping
 * them than on laying them out (the blocks kept drawn are few).
 */
export const SkipOffScreen = createContext(false);

/**
 * A drawn block's style once its real height is known: off screen it then
 * costs no style, layout or paint, and stands in at the height it was drawn
 * with (or last had on screen), so that nothing above the view moves when it
 * is skipped.
 */
function skippedOffScreen(drawnPx: number): CSSProperties {
  return { contentVisibility: "auto", containIntrinsicSize: `auto ${drawnPx}px` };
}

/**
 * A block of a long reply: drawn when `eager` or while near the viewport,
 * otherwise an empty box of the height it was last drawn with (the estimated
 * height before it was ever drawn), so that a long reply opened, scrolled or
 * shown again costs only the blocks near the view.
 */
export function LazyBlock({
  eager,
  estimatePx,
  className,
  draw,
}: {
  eager: boolean;
  estimatePx: number;
  className: string;
  draw: () => ReactNode;
}): ReactElement {
  const box = useRef<HTMLDivElement>(null);
  const { near, heldPx } = useNearViewport(box, eager);
  const skip = useContext(SkipOffScreen);
  // Measured once, before paint, from the block's first full layout.
  const [drawnPx, setDrawnPx] = useState<number | null>(null);
  useLayoutEffect(() => {
    if (near && drawnPx === null && box.current !== null) setDrawnPx(box.current.offsetHeight);
  }, [near, drawnPx]);
  const style = !near
    ? { height: heldPx ?? estimatePx }
    : skip && drawnPx !== null
      ? skippedOffScreen(drawnPx)
      : undefined;
  // Telling the block its height draws nothing again.
  const content = useMemo(() => (near ? draw() : null), [near, draw]);
  return (
    <div ref={box} className={className} style={style} data-drawn={near ? undefined : "later"}>
      {content}
    </div>
  );
}
