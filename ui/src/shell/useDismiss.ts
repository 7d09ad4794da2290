import { useEffect, useRef, type RefObject } from "react";

export interface DismissOptions {
  /** More elements that count as inside: a popover drawn apart from its opener. */
  also?: readonly RefObject<HTMLElement | null>[];
  /** Where focus goes back to; else what held the focus when the popup opened. */
  opener?: RefObject<HTMLElement | null>;
  /** Whether a press outside closes it too; a modal dialog waits for an answer instead. */
  outsidePress?: boolean;
}

/** The popups open now, the latest last: Escape closes only the latest. */
const openPopups: object[] = [];

/**
 * The one way a dialog, popover, menu or list closes: Escape, or a press
 * outside `root` (unless `outsidePress` is false). Focus goes back to the
 * opener after Escape, and after any other close that left the focus nowhere
 * (a button of the popup that is gone), unless a press outside moved it
 * somewhere on purpose.
 */
export function useDismiss(
  open: boolean,
  close: () => void,
  root: RefObject<HTMLElement | null>,
  { also = [], opener: givenOpener, outsidePress = true }: DismissOptions = {},
) {
  const opener = useRef<HTMLElement | null>(null);
  const closeRef = useRef(close);
  closeRef.current = close;
  const alsoRef = useRef(also);
  alsoRef.current = also;
  const givenOpenerRef = useRef(givenOpener);
  givenOpenerRef.current = givenOpener;

  useEffect(() => {
    if (!open) return;
    const active = document.activeElement;
    opener.current =
      givenOpenerRef.current?.current ?? (active instanceof HTMLElement ? active : null);
    const self = {};
    openPopups.push(self);
    let pressedOutside = false;
    const inside = (target: Node) =>
      Boolean(root.current?.contains(target)) ||
      alsoRef.current.some((ref) => ref.current?.contains(target));
    const onPointer = (event: Event) => {
      if (inside(event.target as Node)) return;
      pressedOutside = true;
      closeRef.current();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      // The latest popup takes the key; dialogs under it stay open.
      if (openPopups.at(-1) !== self) return;
      event.preventDefault();
      event.stopPropagation();
      closeRef.current();
      opener.current?.focus();
    };
    if (outsidePress) {
      document.addEventListener("pointerdown", onPointer);
      document.addEventListener("mousedown", onPointer);
    }
    document.addEventListener("keydown", onKey, true);
    return () => {
      openPopups.splice(openPopups.indexOf(self), 1);
      document.removeEventListener("pointerdown", onPointer);
      document.removeEventListener("mousedown", onPointer);
      document.removeEventListener("keydown", onKey, true);
      // Closed by one of its own buttons: the focus went with the button.
      const now = document.activeElement;
      const lost = now === null || now === document.body || !now.isConnected;
      if (lost && !pressedOutside && opener.current?.isConnected) opener.current.focus();
    };
  }, [open, root, outsidePress]);
}
