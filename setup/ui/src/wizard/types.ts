/** The installer's records as its commands and events carry them. */
import type { Platform } from "../i18n/platformTexts";

export type Mode = "install" | "uninstall";

export interface InstallerContext {
  readonly mode: Mode;
  readonly app_version: string;
  readonly server_url: string;
  readonly default_install_dir: string;
  readonly existing_install_dir: string | null;
  readonly payload_uncompressed_bytes: number;
  readonly has_local_data: boolean;
  readonly local_data_path: string;
  /** The system the installer runs on ("windows" when the core does not say). */
  readonly platform: Platform;
  /** The bytes an install writes (the program and the uninstaller copy). */
  readonly required_bytes: number;
}

/** What the wizard shows until the core answers, and keeps if it never does. */
export const PLACEHOLDER_CONTEXT: InstallerContext = {
  mode: "install",
  app_version: "1.0.0",
  server_url: "",
  default_install_dir: "%LOCALAPPDATA%\\Programs\\Zelvorant",
  existing_install_dir: null,
  payload_uncompressed_bytes: 6_206_464,
  has_local_data: false,
  local_data_path: "%APPDATA%\\Zelvorant",
  platform: "windows",
  required_bytes: 6_206_464,
};

export interface ProgressEvent {
  readonly percent: number;
  readonly stage: string;
  readonly detail: string;
}

export interface InstallOptions {
  readonly install_dir: string;
  readonly create_desktop_shortcut: boolean;
  readonly create_start_menu_shortcut: boolean;
  readonly launch_after_install: boolean;
}

export interface InstallResult {
  readonly install_dir: string;
  readonly exe_path: string;
  readonly installed_bytes: number;
}

export interface UninstallOptions {
  readonly install_dir: string;
  readonly remove_user_data: boolean;
}

export interface UninstallResult {
  readonly removed_dir: string;
  readonly removed_user_data: boolean;
  readonly scheduled_self_delete: boolean;
}
