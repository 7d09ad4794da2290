import { useRef, type ReactElement, type ReactNode } from "react";

import { useNearViewport } from "./useNearViewport";

/**
 * A block of a long reply: drawn when `eager` or once near the viewport, until
 * then an empty box of the estimated height, so that a long reply opened or
 * shown again costs only the blocks in view.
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
  const near = useNearViewport(box, eager);
  return (
    <div
      ref={box}
      className={className}
      style={near ? undefined : { height: estimatePx }}
      data-drawn={near ? undefined : "later"}
    >
      {near ? draw() : null}
    </div>
  );
}
