/**
 * The window operations the interface's own title bar uses, and opening URLs
 * with the system's default handler. Outside the native shell the window
 * operations do nothing and URLs open in a new browser tab.
 */
import { openBrowserTab } from "./browserTab";
import { getNativeBridge } from "./nativeBridge";

export async function minimizeWindow(): Promise<void> {
  await getNativeBridge()?.window("minimize");
}

/** Toggles maximise; resolves with whether the window is now maximised. */
export async function toggleMaximizeWindow(): Promise<boolean> {
  const bridge = getNativeBridge();
  if (bridge === null) return false;
  return (await bridge.window("toggle_maximize")) === true;
}

export async function isWindowMaximized(): Promise<boolean> {
  const bridge = getNativeBridge();
  if (bridge === null) return false;
  return (await bridge.window("is_maximized")) === true;
}

export async function closeWindow(): Promise<void> {
  await getNativeBridge()?.window("close");
}

/** Starts moving the window with the pointer (the title bar's drag region). */
export async function startWindowDrag(): Promise<void> {
  await getNativeBridge()?.window("start_drag");
}

/**
 * Opens a URL with the system's default handler; when that fails, or outside
 * the native shell, in a new browser tab. Never rejects.
 */
export async function openExternal(url: string): Promise<void> {
  const bridge = getNativeBridge();
  if (bridge !== null) {
    try {
      await bridge.openUrl(url);
      return;
    } catch {
      // Fall through to the browser route.
    }
  }
  openBrowserTab(url);
}
