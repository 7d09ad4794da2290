import {
  useCallback,
  useRef,
  useState,
  type KeyboardEvent,
  type PointerEvent,
  type ReactElement,
} from "react";

import { clampSize, readSize, writeSize, type SizeRule } from "./layoutSizes";

/**
 * A size that starts from what was remembered: `setSize` follows a drag,
 * `commit` keeps the settled size for the next start.
 */
export function useRememberedSize(rule: SizeRule) {
  const [size, setSize] = useState(() => readSize(rule));
  const commit = useCallback(
    (value: number) => {
      setSize(value);
      writeSize(rule, value);
    },
    [rule],
  );
  return { size, setSize, commit };
}

/** How far one arrow key moves a handle, in px. */
const KEY_STEP = 16;

export interface ResizeHandleProps {
  rule: SizeRule;
  value: number;
  /** Which way dragging makes the area larger: a handle on its left or top edge. */
  grows: "left" | "up";
  label: string;
  /** The most room the area may take now, measured when a drag starts. */
  room?: () => number;
  /** Every move while dragging or on a key. */
  onResize: (size: number) => void;
  /** Once the size is settled: the end of a drag, a key, or a double click back to the fallback. */
  onCommit: (size: number) => void;
  testId?: string;
}

/**
 * A thin bar on an area's edge that resizes it by dragging (pointer capture,
 * so the drag survives leaving the bar), by arrow keys, Home and End, and
 * back to its first size by a double click.
 */
export function ResizeHandle({
  rule,
  value,
  grows,
  label,
  room,
  onResize,
  onCommit,
  testId,
}: ResizeHandleProps): ReactElement {
  const drag = useRef<{ from: number; size: number; room: number; last: number } | null>(null);
  const along = (event: PointerEvent) => (grows === "left" ? event.clientX : event.clientY);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    try {
      event.currentTarget.setPointerCapture(event.pointerId);
    } catch {
      // Without pointer capture (test documents) the drag follows the bar alone.
    }
    drag.current = { from: along(event), size: value, room: room?.() ?? Infinity, last: value };
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const current = drag.current;
    if (!current) return;
    // The handle sits on the area's leading edge: moving it back grows the area.
    const size = clampSize(rule, current.size + current.from - along(event), current.room);
    if (size === current.last) return;
    current.last = size;
    onResize(size);
  };
  const onPointerEnd = () => {
    const current = drag.current;
    if (!current) return;
    drag.current = null;
    onCommit(current.last);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const limit = room?.() ?? Infinity;
    const keys: Record<string, number> = {
      [grows === "left" ? "ArrowLeft" : "ArrowUp"]: value + KEY_STEP,
      [grows === "left" ? "ArrowRight" : "ArrowDown"]: value - KEY_STEP,
      Home: rule.min,
      End: Infinity,
    };
    const wanted = keys[event.key];
    if (wanted === undefined) return;
    event.preventDefault();
    const size = clampSize(rule, wanted === Infinity ? rule.max : wanted, limit);
    onResize(size);
    onCommit(size);
  };

  return (
    <div
      className={`zv-resize zv-resize--${grows === "left" ? "column" : "row"}`}
      role="separator"
      aria-orientation={grows === "left" ? "vertical" : "horizontal"}
      aria-label={label}
      aria-valuenow={value}
      aria-valuemin={rule.min}
      aria-valuemax={rule.max}
      title={label}
      tabIndex={0}
      data-testid={testId}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerEnd}
      onPointerCancel={onPointerEnd}
      onLostPointerCapture={onPointerEnd}
      onKeyDown={onKeyDown}
      onDoubleClick={() => {
        onResize(rule.fallback);
        onCommit(rule.fallback);
      }}
    />
  );
}
