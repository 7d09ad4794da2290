/**
 * The bridge object that the installer window injects into the page before the
 * wizard loads (the same surface as the studio's window): commands go out
 * through invoke, events come back through listen.
 */

export type WindowOperation =
  "minimize" | "toggle_maximize" | "is_maximized" | "close" | "start_drag";

export interface NativeBridge {
  /** "window" in the desktop window. */
  readonly transport: string;
  /** Resolves with the command's JSON result; rejects with its error text. */
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
  /** Subscribes to a core event; resolves with the function that ends it. */
  listen(event: string, handler: (payload: unknown) => void): Promise<() => void>;
  window(operation: WindowOperation): Promise<unknown>;
}

declare global {
  interface Window {
    __ZELVORANT__?: NativeBridge;
  }
}

/** The injected bridge, or null outside the installer window. */
export function getNativeBridge(): NativeBridge | null {
  const bridge = window.__ZELVORANT__;
  return bridge !== undefined && typeof bridge.invoke === "function" ? bridge : null;
}

/** The rejection of every call made outside the installer window. */
export const NO_WINDOW_MESSAGE =
  "Zelvorant Setup is not running in its installer window: the installer commands are unavailable.";
