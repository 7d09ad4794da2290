import type { SystemInfo } from "../../bridge";

/** What a pairing tells the gateway about this device. */
export interface PairingIdentity {
  deviceName: string;
  platform: string;
}

function hostName(info: SystemInfo | null): string {
  return info?.hostname.trim() ?? "";
}

/**
 * The sign-in screen's pairing identity: the host name when there is one,
 * and the platform named as one of the two desktop systems.
 *
 * @example screenPairingIdentity({ ...info, hostname: "", os: "linux" })
 * // { deviceName: "Zelvorant Studio Desktop", platform: "Windows" }
 */
export function screenPairingIdentity(info: SystemInfo | null): PairingIdentity {
  const host = hostName(info);
  return {
    deviceName: host ? `Zelvorant Studio (${host})` : "Zelvorant Studio Desktop",
    platform: info?.os === "macos" ? "macOS" : "Windows",
  };
}

/**
 * The sign-in dialog's (and the account tab's) pairing identity: "Desktop"
 * stands in for a missing host name, and any system but Windows is named by
 * its own `os` value.
 *
 * @example dialogPairingIdentity({ ...info, hostname: "", os: "linux" })
 * // { deviceName: "Zelvorant Studio (Desktop)", platform: "linux" }
 */
export function dialogPairingIdentity(info: SystemInfo | null): PairingIdentity {
  const host = hostName(info);
  const os = info?.os ?? "";
  return {
    deviceName: `Zelvorant Studio (${host || "Desktop"})`,
    platform: os === "windows" ? "Windows" : os || "Desktop",
  };
}
