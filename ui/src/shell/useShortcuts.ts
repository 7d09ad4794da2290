import { useEffect } from "react";

import type { AppStore } from "./appStore";

/**
 * Whether a key press is one of the shell's shortcuts, and what it does. The
 * physical key counts too, so the letters work in any keyboard layout.
 */
export function shortcutAction(
  event: Pick<KeyboardEvent, "key" | "code" | "ctrlKey" | "metaKey">,
  store: AppStore,
): (() => void) | null {
  if (!event.ctrlKey && !event.metaKey) return null;
  const key = event.key.toLowerCase();
  if (key === "b" || event.code === "KeyB") return store.toggleSidebar;
  if (key === "n" || event.code === "KeyN") return store.newTask;
  if (key === "1")
    return () => {
      store.showWorkspace("vibe");
    };
  if (key === "2")
    return () => {
      store.showWorkspace("ide");
    };
  return null;
}

/** The window's key-down handler for the global shortcuts, for the life of the shell. */
export function useShortcuts(store: AppStore): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const action = shortcutAction(event, store);
      if (action === null) return;
      event.preventDefault();
      action();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => {
      window.removeEventListener("keydown", onKeyDown);
    };
  }, [store]);
}
