import { DEFAULT_LOCALE, getLocale, storedText, translateIn, type Locale } from "../i18n";
import type { LocalFamily } from "./localCatalog";
import type { ModelDescriptor } from "./modelDescriptor";

/**
 * A model's description in the user's language; a text from elsewhere (the
 * gateway's status message, a server's name) as it is.
 *
 * @example modelTagline(AUTO_MODEL, "en") // "A smart router picks the best model for the task"
 */
export function modelTagline(model: ModelDescriptor, locale: Locale = getLocale()): string {
  return storedText(`catalog.tagline.${model.id}`, model.tagline, locale);
}

/**
 * A model's short name; the router's "Авто" in the user's language.
 *
 * @example modelShortLabel(AUTO_MODEL, "de") // "Auto"
 */
export function modelShortLabel(model: ModelDescriptor, locale: Locale = getLocale()): string {
  if (model.id !== "auto") return model.shortLabel;
  return storedText("catalog.autoShort", model.shortLabel, locale);
}

const RAM_HINT = /^~(\d+(?:\.\d+)?) ГБ (RAM|VRAM)$/;

/**
 * A local model's memory hint with the number and unit in the user's language;
 * the Russian hint stays as the catalogue writes it.
 *
 * @example modelRamHint("~1.5 ГБ RAM", "de") // "~1,5 GB RAM"
 */
export function modelRamHint(hint: string, locale: Locale = getLocale()): string {
  const match = RAM_HINT.exec(hint);
  if (!match || locale === DEFAULT_LOCALE) return hint;
  const amount = new Intl.NumberFormat(locale, { maximumFractionDigits: 1 }).format(
    Number(match[1]),
  );
  const unit = translateIn(locale, "units.gb");
  return `~${amount} ${unit} ${match[2] ?? ""}`;
}

/** A local family's subtitle in the user's language. */
export function familySubtitle(family: LocalFamily, locale: Locale = getLocale()): string {
  return storedText(`catalog.family.${family.id}`, family.subtitle, locale);
}
