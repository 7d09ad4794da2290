import type { ReactElement, ReactNode, RefObject } from "react";
import { createPortal } from "react-dom";

import type { PopoverPlacement } from "./popoverPlacement";

interface FloatingPopoverProps {
  placement: PopoverPlacement;
  floatingRef: RefObject<HTMLDivElement | null>;
  label?: string | undefined;
  testId: string;
  children: ReactNode;
}

/** A composer popover floating above everything at its computed place. */
export function FloatingPopover({
  placement,
  floatingRef,
  label,
  testId,
  children,
}: FloatingPopoverProps): ReactElement {
  return createPortal(
    <div
      ref={floatingRef}
      className="zv-popover"
      role="dialog"
      aria-label={label}
      data-testid={testId}
      data-side={placement.side}
      style={{
        left: placement.left,
        width: placement.width,
        maxHeight: placement.maxHeight,
        ...(placement.top === undefined ? {} : { top: placement.top }),
        ...(placement.bottom === undefined ? {} : { bottom: placement.bottom }),
      }}
    >
      {children}
    </div>,
    document.body,
  );
}
