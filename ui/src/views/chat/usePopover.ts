import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { RefObject } from "react";

import { useDismiss } from "../../shell/useDismiss";
import {
  popoverPlacement,
  type PopoverDirection,
  type PopoverKind,
  type PopoverPlacement,
} from "./popoverPlacement";

export interface OpenPopover {
  kind: PopoverKind;
  placement: PopoverPlacement;
}

export interface PopoverControl {
  open: OpenPopover | null;
  /** Opens the popover of a kind beside its button, or closes it when it is the open one. */
  toggle: (kind: PopoverKind, button: HTMLElement) => void;
  close: () => void;
  /** The floating element, so that presses inside it do not close it. */
  floatingRef: RefObject<HTMLDivElement | null>;
}

function place(button: HTMLElement, kind: PopoverKind, direction: PopoverDirection): OpenPopover {
  const rect = button.getBoundingClientRect();
  return {
    kind,
    placement: popoverPlacement(rect, window.innerWidth, window.innerHeight, kind, direction),
  };
}

/**
 * The one open popover of a composer: placed beside its button, placed again on
 * every resize and every scroll anywhere, closed by a press outside both the
 * composer and the popover, or by Escape.
 */
export function usePopover(
  composerRef: RefObject<HTMLElement | null>,
  direction: PopoverDirection,
): PopoverControl {
  const [open, setOpen] = useState<OpenPopover | null>(null);
  const buttonRef = useRef<HTMLElement | null>(null);
  const floatingRef = useRef<HTMLDivElement | null>(null);
  const directionRef = useRef(direction);
  useLayoutEffect(() => {
    directionRef.current = direction;
  }, [direction]);

  const close = useCallback(() => {
    buttonRef.current = null;
    setOpen(null);
  }, []);

  const toggle = useCallback((kind: PopoverKind, button: HTMLElement) => {
    setOpen((current) => {
      if (current?.kind === kind) {
        buttonRef.current = null;
        return null;
      }
      buttonRef.current = button;
      return place(button, kind, directionRef.current);
    });
  }, []);

  // Escape or a press outside both the composer and the popover closes it;
  // Escape gives the focus back to the popover's button.
  useDismiss(open !== null, close, composerRef, { also: [floatingRef], opener: buttonRef });

  const kind = open?.kind ?? null;
  useEffect(() => {
    if (kind === null) return;
    const replace = () => {
      const button = buttonRef.current;
      if (button) setOpen(place(button, kind, directionRef.current));
    };
    window.addEventListener("resize", replace);
    // Capture sees scrolls of every scrolling element, not only the page.
    window.addEventListener("scroll", replace, true);
    return () => {
      window.removeEventListener("resize", replace);
      window.removeEventListener("scroll", replace, true);
    };
  }, [kind]);

  return { open, toggle, close, floatingRef };
}
