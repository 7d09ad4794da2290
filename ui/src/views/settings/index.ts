export { SettingsFrame } from "./SettingsFrame";
export { SettingsScreen } from "./SettingsScreen";
export { SETTINGS_TABS, type SettingsTabEntry } from "./settingsTabs";
export type { BannerKind, BannerMessage, SettingsInputs, SettingsTabProps } from "./settingsTypes";
export { BANNER_MS, useBanner } from "./useBanner";
