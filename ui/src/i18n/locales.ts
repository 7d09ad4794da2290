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

/** The language the user chose earlier, if any (none on a storage error). */
export function storedLocaleChoice(): Locale | null {
  try {
    const stored = globalThis.localStorage.getItem(LOCALE_STORAGE_KEY);
    return isLocale(stored) ? stored : null;
  } catch {
    return null;
  }
}

/** The stored language; Russian for no value, an unknown value or a storage error. */
export function readStoredLocale(): Locale {
  return storedLocaleChoice() ?? DEFAULT_LOCALE;
}

/**
 * The interface language named by a system locale (POSIX "de_DE.UTF-8",
 * or a browser's "de-DE"); null when it is none of the five.
 *
 * @example localeOfSystem("zh_CN.UTF-8") // "zh"
 * @example localeOfSystem("C") // null
 */
export function localeOfSystem(value: string | undefined): Locale | null {
  const language =
    (value ?? "")
      .trim()
      .split(/[_.@-]/)[0]
      ?.toLowerCase() ?? "";
  return isLocale(language) ? language : null;
}
