import { isRecord } from "./serverEvents";

/** One quota window of the account. */
export interface UsageWindow {
  label: string;
  used_units: number;
  limit_units: number;
  /** 0–100 normally; may exceed 100 when the gateway reports an overrun. */
  used_percent: number;
  resets_in: string;
}

/** One connected device. */
export interface DeviceInfo {
  id: string;
  app_name: string;
  platform: string;
  connected_at: string;
}

/** The signed-in account; every text is prepared by the gateway for display. */
export interface AccountInfo {
  name: string;
  email: string;
  plan: string;
  plan_multiplier: string;
  plan_amount_display: string;
  renews_at: string;
  bonus_requests: number;
  /** Null when the gateway sent no usable window. */
  five_hour_window: UsageWindow | null;
  weekly_window: UsageWindow | null;
  ide_connections: DeviceInfo[];
}

/** The answer of a password sign-in, a registration or a pairing. */
export interface SignInResult {
  token: string;
  user: { name: string };
}

export interface PairCode {
  code: string;
}

// The gateway's values are shown as they come; these readers only make sure a
// member of an unexpected type cannot break a view that renders it.

function textOf(value: unknown): string {
  if (typeof value === "string") return value;
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return "";
}

function numberOf(value: unknown): number {
  const parsed =
    typeof value === "number"
      ? value
      : typeof value === "string" && value.trim()
        ? Number(value)
        : NaN;
  return Number.isFinite(parsed) ? parsed : 0;
}

export function readUsageWindow(value: unknown): UsageWindow | null {
  if (!isRecord(value)) return null;
  return {
    label: textOf(value["label"]),
    used_units: numberOf(value["used_units"]),
    limit_units: numberOf(value["limit_units"]),
    used_percent: numberOf(value["used_percent"]),
    resets_in: textOf(value["resets_in"]),
  };
}

export function readDevice(value: unknown): DeviceInfo | null {
  if (!isRecord(value)) return null;
  return {
    id: textOf(value["id"]),
    app_name: textOf(value["app_name"]),
    platform: textOf(value["platform"]),
    connected_at: textOf(value["connected_at"]),
  };
}

export function readDevices(value: unknown): DeviceInfo[] {
  if (!Array.isArray(value)) return [];
  return value.map(readDevice).filter((device): device is DeviceInfo => device !== null);
}

export function readAccountInfo(value: unknown): AccountInfo | null {
  if (!isRecord(value)) return null;
  return {
    name: textOf(value["name"]),
    email: textOf(value["email"]),
    plan: textOf(value["plan"]),
    plan_multiplier: textOf(value["plan_multiplier"]),
    plan_amount_display: textOf(value["plan_amount_display"]),
    renews_at: textOf(value["renews_at"]),
    bonus_requests: numberOf(value["bonus_requests"]),
    five_hour_window: readUsageWindow(value["five_hour_window"]),
    weekly_window: readUsageWindow(value["weekly_window"]),
    ide_connections: readDevices(value["ide_connections"]),
  };
}
