import { listenWindowCloseRequested } from "../../bridge";

/**
 * Keeps unsaved text from going with the page. The native window asks the
 * page before it closes (`onCloseRequested` decides and closes it); a
 * browser tab, which cannot be asked in the page's own words, gets the
 * browser's own question while any text is unsaved.
 */
export function guardWindowClose(
  hasUnsavedText: () => boolean,
  onCloseRequested: () => void,
): () => void {
  let stopped = false;
  let stopListening: (() => void) | null = null;
  void listenWindowCloseRequested(onCloseRequested).then((unlisten) => {
    if (stopped) unlisten();
    else stopListening = unlisten;
  });
  const beforeUnload = (event: BeforeUnloadEvent) => {
    if (!hasUnsavedText()) return;
    event.preventDefault();
  };
  window.addEventListener("beforeunload", beforeUnload);
  return () => {
    stopped = true;
    stopListening?.();
    window.removeEventListener("beforeunload", beforeUnload);
  };
}
