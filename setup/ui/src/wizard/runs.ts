/**
 * The wizard's calls into the installer, each with what it does to the state.
 * They take the api, the dispatcher and a timer so that tests drive them with
 * a fake window and fake time.
 */
import type { InstallerApi } from "../bridge/installerApi";
import { rejectionMessage } from "./decode";
import type { InstallOptions, UninstallOptions } from "./types";
import type { WizardAction } from "./state";

export type Dispatch = (action: WizardAction) => void;
export type Later = (task: () => void, ms: number) => void;

const defaultLater: Later = (task, ms) => {
  setTimeout(task, ms);
};

/** The pause between a finished install and the done screen. */
export const INSTALL_DONE_DELAY_MS = 260;
/** The pause between a finished uninstall and its done phase. */
export const UNINSTALL_DONE_DELAY_MS = 240;

/** Loads the context once; on failure the placeholder stays. Either way it is settled. */
export async function loadContext(api: InstallerApi, dispatch: Dispatch): Promise<void> {
  try {
    dispatch({ type: "contextLoaded", context: await api.getInstallerContext() });
  } catch {
    dispatch({ type: "contextFailed" });
  }
}

/** The install run: step 3 at 4 %, then the result and step 4, or the error on step 3. */
export async function runInstall(
  api: InstallerApi,
  options: InstallOptions,
  dispatch: Dispatch,
  later: Later = defaultLater,
): Promise<void> {
  dispatch({ type: "installStarted" });
  try {
    const result = await api.startInstall(options);
    dispatch({ type: "installSucceeded", result });
    later(() => {
      dispatch({ type: "goToStep", step: 4 });
    }, INSTALL_DONE_DELAY_MS);
  } catch (reason) {
    dispatch({ type: "installFailed", message: rejectionMessage(reason) });
  }
}

/** The uninstall run: "running" at 8 %, then the result and "done", or the error. */
export async function runUninstall(
  api: InstallerApi,
  options: UninstallOptions,
  dispatch: Dispatch,
  later: Later = defaultLater,
): Promise<void> {
  dispatch({ type: "uninstallStarted" });
  try {
    const result = await api.startUninstall(options);
    dispatch({ type: "uninstallSucceeded", result });
    later(() => {
      dispatch({ type: "uninstallDone" });
    }, UNINSTALL_DONE_DELAY_MS);
  } catch (reason) {
    dispatch({ type: "uninstallFailed", message: rejectionMessage(reason) });
  }
}

/** Browse: a non-blank answer replaces the folder text; null or a failure changes nothing. */
export async function pickFolder(
  api: InstallerApi,
  currentFolder: string,
  dispatch: Dispatch,
): Promise<void> {
  try {
    const chosen = await api.pickInstallFolder(currentFolder);
    if (chosen !== null && chosen.trim() !== "") dispatch({ type: "folder", folder: chosen });
  } catch {
    // The folder text stays as it was.
  }
}

/** Starts the installed studio; a failure is kept as the install error. */
export async function launchStudio(
  api: InstallerApi,
  exePath: string,
  dispatch: Dispatch,
): Promise<void> {
  try {
    await api.launchInstalledApp(exePath);
  } catch (reason) {
    dispatch({ type: "installFailed", message: rejectionMessage(reason) });
  }
}

/** Ends the installer; when the core refuses, the page closes its window itself. */
export async function closeInstaller(api: InstallerApi): Promise<void> {
  try {
    await api.finishAndExit();
  } catch {
    await api.windowOperation("close").catch(() => undefined);
  }
}
