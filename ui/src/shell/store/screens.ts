import type { AppState, Screen, SettingsTab, WorkspaceMode } from "../appState";
import type { Patch } from "./storeAccess";

/**
 * Opening the settings screen, on a tab or the last one; Back returns to the
 * screen it was opened from, never to settings itself.
 *
 * @example settingsOpened({ ...state, screen: "home" }, "about").previousScreen // "home"
 */
export function settingsOpened(state: AppState, tab: SettingsTab | undefined): Patch {
  return {
    previousScreen: state.screen === "settings" ? state.previousScreen : state.screen,
    settingsTab: tab ?? state.settingsTab,
    settingsRequest: state.settingsRequest + 1,
    screen: "settings",
  };
}

/**
 * The title bar's mode switch: from the start or settings screen it opens the workspace.
 *
 * @example workspaceModeChosen({ ...state, screen: "home" }, "ide").screen // "workspace"
 */
export function workspaceModeChosen(state: AppState, mode: WorkspaceMode): Patch {
  return {
    workspaceMode: mode,
    screen: state.screen === "settings" || state.screen === "home" ? "workspace" : state.screen,
  };
}

/** The settings screen's Back action. */
export function settingsClosed(state: AppState): { screen: Screen } {
  return { screen: state.previousScreen };
}
