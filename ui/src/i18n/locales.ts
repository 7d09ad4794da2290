/** The interface languages, in the order the language picker lists them. */
export const LOCALES = [
  { code: "ru", short: "RU", label: "Русский" },
  { code: "en", short: "EN", label: "English" },
  { code: "de", short: "DE", label: "Deutsch" },
  { code: "es", short: "ES", label: "Español" },
  { code: "zh", short: "ZH", label: "中文" },
] as const;

export type Locale = (typeof LOCALES)[number]["code"];

/** The reference language: every other language translates it, and it is the fallback. */
export const DEFAULT_LOCALE: Locale = "ru";

/** Browser-storage key of the chosen language (a per-installation choice). */
export const LOCALE_STORAGE_KEY = "zv_desktop_locale";

export function isLocale(value: unknown): value is Locale {
  return LOCALES.some((entry) => entry.code === value);
}

/** The stored language; Russian for no value, an unknown value or a storage error. */
export function readStoredLocale(): Locale {
  try {
    const stored = globalThis.localStorage.getItem(LOCALE_STORAGE_KEY);
    return isLocale(stored) ? stored : DEFAULT_LOCALE;
  } catch {
    return DEFAULT_LOCALE;
  }
}
