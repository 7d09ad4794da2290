/**
 * Checks the shape of what the core sends before the wizard keeps it: a value
 * of the wrong shape is treated as a failed answer, never half-used.
 */
import type { InstallResult, InstallerContext, ProgressEvent, UninstallResult } from "./types";

type Fields = Record<string, unknown>;

function isRecord(value: unknown): value is Fields {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function text(record: Fields, key: string): string {
  const value = record[key];
  if (typeof value !== "string") throw new Error(`"${key}" is not text`);
  return value;
}

function count(record: Fields, key: string): number {
  const value = record[key];
  if (typeof value !== "number" || !Number.isFinite(value) || value < 0) {
    throw new Error(`"${key}" is not a count`);
  }
  return value;
}

function flag(record: Fields, key: string): boolean {
  const value = record[key];
  if (typeof value !== "boolean") throw new Error(`"${key}" is not true or false`);
  return value;
}

function record(value: unknown, what: string): Fields {
  if (!isRecord(value)) throw new Error(`the ${what} is not an object`);
  return value;
}

/** The answer of get_installer_context; throws on a malformed one. */
export function decodeContext(value: unknown): InstallerContext {
  const r = record(value, "installer context");
  const mode = text(r, "mode");
  if (mode !== "install" && mode !== "uninstall") throw new Error(`unknown mode "${mode}"`);
  const existing = r.existing_install_dir;
  if (existing !== null && typeof existing !== "string") {
    throw new Error('"existing_install_dir" is not text or null');
  }
  const platform = r.platform ?? "windows";
  if (platform !== "windows" && platform !== "linux") {
    throw new Error('"platform" is not "windows" or "linux"');
  }
  const payloadBytes = count(r, "payload_uncompressed_bytes");
  return {
    mode,
    app_version: text(r, "app_version"),
    server_url: text(r, "server_url"),
    default_install_dir: text(r, "default_install_dir"),
    existing_install_dir: existing,
    payload_uncompressed_bytes: payloadBytes,
    has_local_data: flag(r, "has_local_data"),
    local_data_path: text(r, "local_data_path"),
    platform,
    // Cores that do not report it install the payload alone.
    required_bytes: r.required_bytes === undefined ? payloadBytes : count(r, "required_bytes"),
  };
}

/** A progress event's payload, with the percentage held to 0…100; null when malformed. */
export function decodeProgress(value: unknown): ProgressEvent | null {
  if (!isRecord(value)) return null;
  const { percent, stage, detail } = value;
  if (typeof percent !== "number" || !Number.isFinite(percent) || typeof stage !== "string") {
    return null;
  }
  return {
    percent: Math.min(100, Math.max(0, Math.round(percent))),
    stage,
    detail: typeof detail === "string" ? detail : "",
  };
}

export function decodeInstallResult(value: unknown): InstallResult {
  const r = record(value, "install result");
  return {
    install_dir: text(r, "install_dir"),
    exe_path: text(r, "exe_path"),
    installed_bytes: count(r, "installed_bytes"),
  };
}

export function decodeUninstallResult(value: unknown): UninstallResult {
  const r = record(value, "uninstall result");
  return {
    removed_dir: text(r, "removed_dir"),
    removed_user_data: flag(r, "removed_user_data"),
    scheduled_self_delete: flag(r, "scheduled_self_delete"),
  };
}

/** The text of a rejection: the value when it is text, an error's message, else its text form. */
export function rejectionMessage(reason: unknown): string {
  if (typeof reason === "string") return reason;
  if (reason instanceof Error) return reason.message;
  return String(reason);
}
