/**
 * The installer's commands and events as the wizard uses them. Every call goes
 * through the window's bridge; outside the window each one rejects with
 * NO_WINDOW_MESSAGE, so the page still renders (with its placeholder context)
 * and says clearly why nothing can be installed.
 */
import {
  decodeContext,
  decodeInstallResult,
  decodeProgress,
  decodeUninstallResult,
} from "../wizard/decode";
import type {
  InstallOptions,
  InstallResult,
  InstallerContext,
  ProgressEvent,
  UninstallOptions,
  UninstallResult,
} from "../wizard/types";
import { NO_WINDOW_MESSAGE, type NativeBridge, type WindowOperation } from "./nativeBridge";

export type ProgressEventName = "install-progress" | "uninstall-progress";

export interface InstallerApi {
  getInstallerContext(): Promise<InstallerContext>;
  /** The chosen install folder, or null when nothing was chosen. */
  pickInstallFolder(initialDir: string): Promise<string | null>;
  startInstall(options: InstallOptions): Promise<InstallResult>;
  startUninstall(options: UninstallOptions): Promise<UninstallResult>;
  launchInstalledApp(exePath: string): Promise<void>;
  /** Ends the installer (and runs a pending self-deletion). */
  finishAndExit(): Promise<void>;
  windowOperation(operation: WindowOperation): Promise<void>;
  /** Follows one progress event; resolves with the function that ends it. */
  onProgress(
    event: ProgressEventName,
    handler: (progress: ProgressEvent) => void,
  ): Promise<() => void>;
}

export function createInstallerApi(bridge: NativeBridge | null): InstallerApi {
  const invoke = async (name: string, args: Record<string, unknown> = {}): Promise<unknown> => {
    if (bridge === null) throw NO_WINDOW_MESSAGE;
    return bridge.invoke(name, args);
  };
  return {
    getInstallerContext: async () => decodeContext(await invoke("get_installer_context")),
    pickInstallFolder: async (initialDir) => {
      const chosen = await invoke("pick_install_folder", { initialDir });
      return typeof chosen === "string" ? chosen : null;
    },
    startInstall: async (options) =>
      decodeInstallResult(await invoke("start_install", { options })),
    startUninstall: async (options) =>
      decodeUninstallResult(await invoke("start_uninstall", { options })),
    launchInstalledApp: async (exePath) => {
      await invoke("launch_installed_app", { exePath });
    },
    finishAndExit: async () => {
      await invoke("finish_and_exit");
    },
    windowOperation: async (operation) => {
      if (bridge === null) throw NO_WINDOW_MESSAGE;
      await bridge.window(operation);
    },
    onProgress: async (event, handler) => {
      if (bridge === null) throw NO_WINDOW_MESSAGE;
      return bridge.listen(event, (payload) => {
        const progress = decodeProgress(payload);
        if (progress !== null) handler(progress);
      });
    },
  };
}
