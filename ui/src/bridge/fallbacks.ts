import { translate } from "../i18n";
import type { GitStatus, SystemInfo, TerminalResult } from "./types";

/** What the terminal answers outside the native application. */
export function terminalUnavailableText(): string {
  return translate("terminal.nativeOnly");
}

export function emptyGitStatus(): GitStatus {
  return { is_repo: false, branch: "", files: [], total_added: 0, total_deleted: 0 };
}

export function terminalUnavailableResult(): TerminalResult {
  return { stdout: "", stderr: terminalUnavailableText(), exit_code: 1, duration_ms: 0 };
}

export function browserSystemInfo(): SystemInfo {
  return { os: "windows", arch: "x86_64", username: "", hostname: "Workstation", home_dir: "" };
}
