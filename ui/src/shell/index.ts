export { AppStore, BOOT_MINIMUM_MS, GATEWAY_REFRESH_MS, NOTICE_MS } from "./appStore";
export type { AppState, EditorTab, Screen, SettingsTab, WorkspaceMode } from "./appState";
export { AppStoreProvider, useAppState, useAppStore } from "./AppStoreContext";
export { KeyCapMark } from "./KeyCapMark";
export type { ProjectEntry } from "./projectEntry";
export { Shell } from "./Shell";
