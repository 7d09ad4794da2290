import {
  LOCALE_STORAGE_KEY,
  localeOfSystem,
  readStoredLocale,
  storedLocaleChoice,
  type Locale,
} from "./locales";
import { translateIn, type TextKey } from "./translate";

type Listener = () => void;

/**
 * The one place the interface language lives for the run. Views subscribe to
 * it, so a change reaches every open view in the same render.
 */
export class LocaleState {
  private current: Locale;
  private readonly listeners = new Set<Listener>();

  constructor(initial: Locale) {
    this.current = initial;
  }

  readonly get = (): Locale => this.current;

  readonly subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  /** Makes a language current, marks the page with it and remembers it; the same one again does nothing. */
  readonly set = (locale: Locale): void => {
    if (locale === this.current) return;
    this.apply(locale);
    try {
      globalThis.localStorage.setItem(LOCALE_STORAGE_KEY, locale);
    } catch {
      // The choice still applies for this run.
    }
  };

  /**
   * Follows the system's language until the user picks one: applied for this
   * run only, so a later change of the system locale is followed too.
   */
  readonly adoptSystemLocale = (systemLocale: string | undefined): void => {
    if (storedLocaleChoice() !== null) return;
    const locale = localeOfSystem(systemLocale);
    if (locale && locale !== this.current) this.apply(locale);
  };

  private apply(locale: Locale): void {
    this.current = locale;
    document.documentElement.lang = locale;
    for (const listener of [...this.listeners]) listener();
  }
}

/** The language of this run, read once from the browser storage when the interface loads. */
export const localeState = new LocaleState(readStoredLocale());

/** The text of a key in the current language (Russian, then the key, when missing). */
export function translate(key: TextKey | (string & {})): string {
  return translateIn(localeState.get(), key);
}

export function getLocale(): Locale {
  return localeState.get();
}

export function setLocale(locale: Locale): void {
  localeState.set(locale);
}

/** At boot: the system's language, unless the user chose one before. */
export function adoptSystemLocale(systemLocale: string | undefined): void {
  localeState.adoptSystemLocale(systemLocale);
}
