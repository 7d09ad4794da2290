import type { Locale } from "../../../i18n";
import type { PullFigures } from "../../../models/pullRate";

const UNITS = ["byte", "kilobyte", "megabyte", "gigabyte", "terabyte"] as const;

/** A size in the language's own form, in decimal units as the runtime reports them ("1,2 ГБ"). */
export function formatBytes(bytes: number, locale: Locale, per = ""): string {
  let value = Math.max(0, bytes);
  let unit = 0;
  while (value >= 1000 && unit < UNITS.length - 1) {
    value /= 1000;
    unit += 1;
  }
  return new Intl.NumberFormat(locale, {
    style: "unit",
    unit: `${UNITS[unit] ?? "byte"}${per}`,
    unitDisplay: "short",
    maximumFractionDigits: value < 10 && unit > 0 ? 1 : 0,
  }).format(value);
}

/** A duration, rounded up to whole seconds, as hours and minutes or minutes and seconds. */
export function formatDuration(seconds: number, locale: Locale): string {
  const whole = Math.max(0, Math.ceil(seconds));
  const part = (value: number, unit: "hour" | "minute" | "second") =>
    new Intl.NumberFormat(locale, { style: "unit", unit, unitDisplay: "short" }).format(value);
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  const rest = whole % 60;
  if (hours > 0)
    return minutes > 0 ? `${part(hours, "hour")} ${part(minutes, "minute")}` : part(hours, "hour");
  if (minutes > 0)
    return rest > 0
      ? `${part(minutes, "minute")} ${part(rest, "second")}`
      : part(minutes, "minute");
  return part(rest, "second");
}

/** Fills the "{name}" places of a text. */
export function fillTemplate(template: string, values: Record<string, string>): string {
  return template.replace(/\{(\w+)\}/g, (whole, name: string) => values[name] ?? whole);
}

export interface FigureTemplates {
  /** "{done} из {total}" */
  sizes: string;
  /** "{speed}" joined after the sizes */
  speed: string;
  /** "осталось {eta}" */
  left: string;
}

/**
 * The line under a download: sizes done and total, then the speed and the
 * time left once they are known.
 */
export function pullFiguresText(
  figures: PullFigures,
  locale: Locale,
  templates: FigureTemplates,
): string {
  const parts = [
    fillTemplate(templates.sizes, {
      done: formatBytes(figures.completed, locale),
      total: formatBytes(figures.total, locale),
    }),
  ];
  if (figures.bytesPerSecond !== null) {
    parts.push(
      fillTemplate(templates.speed, {
        speed: formatBytes(figures.bytesPerSecond, locale, "-per-second"),
      }),
    );
  }
  if (figures.secondsLeft !== null) {
    parts.push(fillTemplate(templates.left, { eta: formatDuration(figures.secondsLeft, locale) }));
  }
  return parts.join(" · ");
}
