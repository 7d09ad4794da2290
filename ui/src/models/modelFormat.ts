import { translate } from "../i18n";

/**
 * A context size for display.
 *
 * @example formatContextWindow(2000000) // "2M"
 * @example formatContextWindow(1048576) // "1.0M"
 * @example formatContextWindow(262144) // "262K"
 */
export function formatContextWindow(tokens: number): string {
  if (tokens >= 1_000_000) {
    const millions = tokens / 1_000_000;
    return `${Number.isInteger(millions) ? millions : millions.toFixed(1)}M`;
  }
  return `${Math.round(tokens / 1000)}K`;
}

/**
 * The size label of an installed model; empty for a missing or non-positive size.
 *
 * @example formatModelSize(4_800_000_000) // "~4.5 ГБ"
 * @example formatModelSize(900_000_000) // "~858 МБ"
 */
export function formatModelSize(bytes: number | null | undefined): string {
  if (typeof bytes !== "number" || !Number.isFinite(bytes) || bytes <= 0) return "";
  const gibibytes = bytes / 1024 ** 3;
  if (gibibytes >= 1)
    return `~${gibibytes >= 10 ? Math.round(gibibytes) : gibibytes.toFixed(1)} ${translate("units.gb")}`;
  return `~${Math.round(bytes / 1024 ** 2)} ${translate("units.mb")}`;
}
