export { coreOutput, coreText } from "./coreText";
export { Flag } from "./Flag";
export { I18nProvider, useI18n, type I18n } from "./I18nProvider";
export { LanguagePicker, type LanguagePickerProps } from "./LanguagePicker";
export {
  DEFAULT_LOCALE,
  LOCALES,
  LOCALE_STORAGE_KEY,
  isLocale,
  localeOfSystem,
  readStoredLocale,
  type Locale,
} from "./locales";
export {
  LocaleState,
  adoptSystemLocale,
  getLocale,
  localeState,
  setLocale,
  translate,
} from "./localeState";
export { LOCALE_TABLE, translateIn, type TextKey } from "./translate";
export {
  fillText,
  formatCount,
  pluralText,
  storedText,
  textGroup,
  type GroupTexts,
} from "./textGroup";
