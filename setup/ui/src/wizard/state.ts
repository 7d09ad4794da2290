/**
 * The wizard's state and every change to it, in one reducer, so that the
 * screens only read it and dispatch actions.
 */
import { isFullFolderPath } from "../i18n/platformTexts";
import { DEFAULT_LANGUAGE, type Language } from "../i18n/texts";
import {
  PLACEHOLDER_CONTEXT,
  type InstallOptions,
  type InstallResult,
  type InstallerContext,
  type ProgressEvent,
  type UninstallOptions,
  type UninstallResult,
} from "./types";

export type InstallStep = 1 | 2 | 3 | 4;
export type Direction = "forward" | "back";
export type UninstallPhase = "confirm" | "running" | "done";
export type InstallChoice = "desktopShortcut" | "startMenuShortcut" | "launchAfterInstall";

export interface WizardState {
  readonly language: Language;
  readonly context: InstallerContext;
  readonly contextSettled: boolean;
  readonly step: InstallStep;
  readonly direction: Direction;
  readonly folder: string;
  readonly desktopShortcut: boolean;
  readonly startMenuShortcut: boolean;
  readonly launchAfterInstall: boolean;
  readonly installProgress: ProgressEvent;
  readonly installError: string | null;
  readonly installResult: InstallResult | null;
  readonly uninstallPhase: UninstallPhase;
  readonly removeUserData: boolean;
  readonly uninstallProgress: ProgressEvent;
  readonly uninstallError: string | null;
  readonly uninstallResult: UninstallResult | null;
}

const NO_PROGRESS: ProgressEvent = { percent: 0, stage: "preparing", detail: "" };

export const INITIAL_STATE: WizardState = {
  language: DEFAULT_LANGUAGE,
  context: PLACEHOLDER_CONTEXT,
  contextSettled: false,
  step: 1,
  direction: "forward",
  folder: PLACEHOLDER_CONTEXT.default_install_dir,
  desktopShortcut: true,
  startMenuShortcut: true,
  launchAfterInstall: true,
  installProgress: NO_PROGRESS,
  installError: null,
  installResult: null,
  uninstallPhase: "confirm",
  removeUserData: false,
  uninstallProgress: NO_PROGRESS,
  uninstallError: null,
  uninstallResult: null,
};

export type WizardAction =
  | { type: "language"; language: Language }
  | { type: "contextLoaded"; context: InstallerContext }
  | { type: "contextFailed" }
  | { type: "goToStep"; step: InstallStep }
  | { type: "folder"; folder: string }
  | { type: "choice"; choice: InstallChoice; value: boolean }
  | { type: "removeUserData"; value: boolean }
  | { type: "installProgress"; progress: ProgressEvent }
  | { type: "uninstallProgress"; progress: ProgressEvent }
  | { type: "installStarted" }
  | { type: "installSucceeded"; result: InstallResult }
  | { type: "installFailed"; message: string }
  | { type: "installBack" }
  | { type: "uninstallStarted" }
  | { type: "uninstallSucceeded"; result: UninstallResult }
  | { type: "uninstallFailed"; message: string }
  | { type: "uninstallDone" };

export function wizardReducer(state: WizardState, action: WizardAction): WizardState {
  switch (action.type) {
    case "language":
      return { ...state, language: action.language };
    case "contextLoaded":
      return {
        ...state,
        context: action.context,
        contextSettled: true,
        folder: action.context.default_install_dir,
      };
    case "contextFailed":
      return { ...state, contextSettled: true };
    case "goToStep":
      return {
        ...state,
        step: action.step,
        direction: action.step < state.step ? "back" : "forward",
      };
    case "folder":
      return { ...state, folder: action.folder };
    case "choice":
      return { ...state, [action.choice]: action.value };
    case "removeUserData":
      return { ...state, removeUserData: action.value };
    case "installProgress":
      return { ...state, installProgress: action.progress };
    case "uninstallProgress":
      return { ...state, uninstallProgress: action.progress };
    case "installStarted":
      return {
        ...state,
        installError: null,
        installProgress: { percent: 4, stage: "preparing", detail: "" },
        step: 3,
        direction: state.step > 3 ? "back" : "forward",
      };
    case "installSucceeded":
      return {
        ...state,
        installResult: action.result,
        installProgress: { ...state.installProgress, percent: 100, stage: "done" },
      };
    case "installFailed":
      return { ...state, installError: action.message };
    case "installBack":
      return { ...state, installError: null, step: 2, direction: "back" };
    case "uninstallStarted":
      return {
        ...state,
        uninstallError: null,
        uninstallProgress: { percent: 8, stage: "preparing", detail: "" },
        uninstallPhase: "running",
      };
    case "uninstallSucceeded":
      return {
        ...state,
        uninstallResult: action.result,
        uninstallProgress: { ...state.uninstallProgress, percent: 100, stage: "done" },
      };
    case "uninstallFailed":
      return { ...state, uninstallError: action.message };
    case "uninstallDone":
      return { ...state, uninstallPhase: "done" };
  }
}

/**
 * Install is offered only for a folder that is not blank and is a full path on
 * the installer's system (the installer refuses anything else before it writes).
 */
export function canInstall(state: WizardState): boolean {
  return state.folder.trim() !== "" && isFullFolderPath(state.folder, state.context.platform);
}

/** While a run is working (and has not failed) the window cannot be closed. */
export function isBusy(state: WizardState): boolean {
  if (state.context.mode === "uninstall") {
    return state.uninstallPhase === "running" && state.uninstallError === null;
  }
  return state.step === 3 && state.installError === null;
}

export function installOptions(state: WizardState): InstallOptions {
  return {
    install_dir: state.folder.trim(),
    create_desktop_shortcut: state.desktopShortcut,
    create_start_menu_shortcut: state.startMenuShortcut,
    launch_after_install: state.launchAfterInstall,
  };
}

export function uninstallOptions(state: WizardState): UninstallOptions {
  return { install_dir: state.folder.trim(), remove_user_data: state.removeUserData };
}

/**
 * The studio program to start: the install result's, or the one in the typed
 * folder, joined with the folder's own separator (a backslash for a Windows
 * path, a slash for any other).
 */
export function installedProgramPath(state: WizardState): string {
  if (state.installResult !== null) return state.installResult.exe_path;
  const folder = state.folder.trim();
  const separator = folder.includes("\\") && !folder.startsWith("/") ? "\\" : "/";
  return `${folder.replace(/[\\/]+$/, "")}${separator}Zelvorant.exe`;
}

/** Where the background's glow sits and how strong it is, for the current screen. */
export function glowFor(state: WizardState): { opacity: number; centre: number } {
  if (!state.contextSettled || state.context.mode === "install") {
    switch (state.step) {
      case 1:
        return { opacity: 0.18, centre: 18 };
      case 2:
        return { opacity: 0.11, centre: 10 };
      case 3:
        return { opacity: 0.2, centre: 44 };
      case 4:
        return { opacity: 0.24, centre: 34 };
    }
  }
  switch (state.uninstallPhase) {
    case "confirm":
      return { opacity: 0.11, centre: 10 };
    case "running":
      return { opacity: 0.2, centre: 44 };
    case "done":
      return { opacity: 0.24, centre: 34 };
  }
}
