import { DEFAULT_LOCALE, type Locale } from "./locales";
import { de } from "./table/de";
import { en } from "./table/en";
import { es } from "./table/es";
import { ru, type LocaleTexts, type TextKey } from "./table/ru";
import { zh } from "./table/zh";

export type { TextKey } from "./table/ru";

/** Every interface text by language and key. */
export const LOCALE_TABLE: Record<Locale, LocaleTexts> = { ru, en, de, es, zh };

/**
 * The text of a key in a language; the Russian text when that language lacks
 * it; the key itself when Russian lacks it too.
 *
 * @example translateIn("de", "titlebar.modeDeck") // "Pult"
 */
export function translateIn(
  locale: Locale,
  key: TextKey | (string & {}),
  table: Partial<Record<Locale, Partial<Record<string, string>>>> = LOCALE_TABLE,
): string {
  return table[locale]?.[key] ?? table[DEFAULT_LOCALE]?.[key] ?? key;
}
