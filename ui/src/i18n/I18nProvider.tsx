import { createContext, useCallback, useContext, useMemo, useSyncExternalStore } from "react";
import type { ReactNode } from "react";

import type { Locale } from "./locales";
import { localeState, type LocaleState } from "./localeState";
import { translateIn, type TextKey } from "./translate";

const LocaleContext = createContext<LocaleState>(localeState);

/** Gives the views below a language state; without one they use the run's own. */
export function I18nProvider({ state, children }: { state?: LocaleState; children: ReactNode }) {
  return <LocaleContext.Provider value={state ?? localeState}>{children}</LocaleContext.Provider>;
}

export interface I18n {
  locale: Locale;
  setLocale: (locale: Locale) => void;
  /** The text of a key in the current language. */
  t: (key: TextKey) => string;
}

/** The current language and its lookup; the calling view re-renders when the language changes. */
export function useI18n(): I18n {
  const state = useContext(LocaleContext);
  const locale = useSyncExternalStore(state.subscribe, state.get, state.get);
  const t = useCallback((key: TextKey) => translateIn(locale, key), [locale]);
  return useMemo(() => ({ locale, setLocale: state.set, t }), [locale, state, t]);
}
