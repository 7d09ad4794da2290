import { useEffect, useState } from "react";

import { I18nProvider, useI18n } from "./i18n";
import { AppStore, AppStoreProvider, Shell, useAppState } from "./shell";
import { applyPaintMode, applyTheme } from "./theme";

/** Keeps the document root's palette, paint and language attributes in step with the state. */
function DocumentAttributes() {
  const theme = useAppState((state) => state.theme);
  const softwarePaint = useAppState((state) => state.systemInfo?.gpu === false);
  const { locale } = useI18n();
  useEffect(() => {
    applyTheme(theme);
  }, [theme]);
  useEffect(() => {
    applyPaintMode(softwarePaint);
  }, [softwarePaint]);
  useEffect(() => {
    document.documentElement.lang = locale;
  }, [locale]);
  return null;
}

/**
 * The shell, rendered again whenever the language changes: the views read
 * their texts from the locale table as they render.
 */
function LocalizedShell() {
  useI18n();
  return <Shell />;
}

/** The interface's root: boots the application state and renders the shell. */
export function App({ store: given }: { store?: AppStore }) {
  const [store] = useState(() => given ?? new AppStore());
  useEffect(() => store.start(), [store]);
  return (
    <I18nProvider>
      <AppStoreProvider store={store}>
        <DocumentAttributes />
        <LocalizedShell />
      </AppStoreProvider>
    </I18nProvider>
  );
}
