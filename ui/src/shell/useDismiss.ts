import { useEffect, useRef, type RefObject } from "react";

/**
 * The one way a popover, menu or list closes: Escape, or a press outside
 * `root`. Focus goes back to what held it when the popup opened (its opener),
 * unless the press outside moved it somewhere on purpose.
 */
export function useDismiss(open: boolean, close: () => void, root: RefObject<HTMLElement | null>) {
  const opener = useRef<HTMLElement | null>(null);
  const closeRef = useRef(close);
  closeRef.current = close;

  useEffect(() => {
    if (!open) return;
    opener.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const onPointer = (event: Event) => {
      if (!root.current?.contains(event.target as Node)) closeRef.current();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      // The innermost popup takes the key; dialogs under it stay open.
      event.preventDefault();
      event.stopPropagation();
      closeRef.current();
      opener.current?.focus();
    };
    document.addEventListener("pointerdown", onPointer);
    document.addEventListener("mousedown", onPointer);
    document.addEventListener("keydown", onKey, true);
    return () => {
      document.removeEventListener("pointerdown", onPointer);
      document.removeEventListener("mousedown", onPointer);
      document.removeEventListener("keydown", onKey, true);
    };
  }, [open, root]);
}
