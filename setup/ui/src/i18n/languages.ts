import type { Language } from "./texts";

export interface LanguageOption {
  readonly code: Language;
  /** The language's own name, as the selector shows it. */
  readonly name: string;
}

/** The selector's languages, in their order. */
export const LANGUAGES: readonly LanguageOption[] = [
  { code: "ru", name: "Русский" },
  { code: "en", name: "English" },
  { code: "de", name: "Deutsch" },
  { code: "es", name: "Español" },
  { code: "zh", name: "中文" },
];

/** The selector entry of a language. */
export function languageOption(code: Language): LanguageOption {
  return LANGUAGES.find((option) => option.code === code) ?? { code, name: code };
}
