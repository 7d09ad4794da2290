import { useEffect, useRef } from "react";

/**
 * Puts the focus into the composer inside the returned element's subtree when
 * the view opens, so typing starts the task at once; a focus the user already
 * placed inside the view (a restored dialog, a field) is left alone.
 */
export function useComposerFocus<T extends HTMLElement>() {
  const root = useRef<T>(null);
  useEffect(() => {
    const view = root.current;
    if (!view || view.contains(document.activeElement)) return;
    view.querySelector<HTMLTextAreaElement>(".zv-composer__input")?.focus();
  }, []);
  return root;
}
