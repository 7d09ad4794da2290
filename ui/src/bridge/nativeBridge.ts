/**
 * The bridge object that a native transport injects into the page before the
 * interface loads: the desktop window and the loopback server both provide it
 * with the same surface, so the interface cannot tell them apart.
 */

export type WindowOperation =
  "minimize" | "toggle_maximize" | "is_maximized" | "close" | "start_drag";

export interface NativeBridge {
  /** "window" in the desktop window, "loopback" when served over HTTP. */
  readonly transport: string;
  /** Resolves with the command's JSON result; rejects with its error text. */
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
  /** Subscribes to a core event; resolves with the function that ends it. */
  listen(event: string, handler: (payload: unknown) => void): Promise<() => void>;
  window(operation: WindowOperation): Promise<unknown>;
  /** Opens a URL or path with the system's default handler. */
  openUrl(url: string): Promise<unknown>;
}

declare global {
  interface Window {
    __ZELVORANT__?: NativeBridge;
  }
}

/** The injected bridge, or null in a plain browser. */
export function getNativeBridge(): NativeBridge | null {
  const bridge = window.__ZELVORANT__;
  return bridge !== undefined && typeof bridge.invoke === "function" ? bridge : null;
}

/** True when a native transport's bridge is present; evaluated on every call. */
export function isNativeShell(): boolean {
  return getNativeBridge() !== null;
}
