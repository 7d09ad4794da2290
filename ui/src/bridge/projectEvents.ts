import { getNativeBridge } from "./nativeBridge";
import type { ProjectFilesChanged } from "./types";

/** The watcher's event: files of the watched project changed on disk. */
export const PROJECT_FILES_CHANGED_EVENT = "project-files-changed";
/** The window was asked to close (its close button or the window manager). */
export const WINDOW_CLOSE_REQUESTED_EVENT = "window-close-requested";

function isFilesChanged(payload: unknown): payload is ProjectFilesChanged {
  if (typeof payload !== "object" || payload === null) return false;
  const { root, paths, overflow } = payload as Partial<ProjectFilesChanged>;
  return typeof root === "string" && Array.isArray(paths) && typeof overflow === "boolean";
}

/** Subscribes to the watcher's reports; resolves with the function that ends it. */
export function listenProjectFilesChanged(
  handler: (change: ProjectFilesChanged) => void,
): Promise<() => void> {
  const bridge = getNativeBridge();
  if (bridge === null) return Promise.resolve(() => undefined);
  return bridge.listen(PROJECT_FILES_CHANGED_EVENT, (payload) => {
    if (isFilesChanged(payload)) handler(payload);
  });
}

/** Subscribes to the native window's close requests, which wait for the page's answer. */
export function listenWindowCloseRequested(handler: () => void): Promise<() => void> {
  const bridge = getNativeBridge();
  if (bridge === null) return Promise.resolve(() => undefined);
  return bridge.listen(WINDOW_CLOSE_REQUESTED_EVENT, () => {
    handler();
  });
}
