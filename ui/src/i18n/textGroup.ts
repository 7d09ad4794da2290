import { getLocale } from "./localeState";
import { DEFAULT_LOCALE, type Locale } from "./locales";
import { translateIn, type TextKey } from "./translate";

/** The keys of one group with the group's prefix taken off ("deck.newTask" → "newTask"). */
export type GroupTexts<G extends string> = {
  readonly [K in TextKey as K extends `${G}.${infer Rest}` ? Rest : never]: string;
};

/**
 * A group of the locale table as an object of texts, each read in the current
 * language when it is used. Views keep writing `DECK_TEXT.newTask`; the shell
 * re-renders on a change of language, so every text follows at once. `fixed`
 * adds names and signs that read the same in every language.
 *
 * @example textGroup("deck").newTask // "Новая задача", or "New task" in English
 */
export function textGroup<
  G extends string,
  F extends Record<string, string> = Record<string, never>,
>(group: G, fixed?: F): GroupTexts<G> & Readonly<F> {
  return new Proxy({} as GroupTexts<G> & Readonly<F>, {
    get: (_target, name) => {
      if (typeof name !== "string") return undefined;
      if (fixed && Object.hasOwn(fixed, name)) return fixed[name];
      return translateIn(getLocale(), `${group}.${name}`);
    },
  });
}

/** Fills the "{name}" places of a text; a place without a value stays as written. */
export function fillText(template: string, values: Record<string, string | number>): string {
  return template.replace(/\{(\w+)\}/g, (whole, name: string) => {
    const value = values[name];
    return value === undefined ? whole : String(value);
  });
}

const FORM = /(zero|one|two|few|many|other)\s*\{([^}]*)\}/g;

/**
 * A count in words by the language's plural rules. The text names a form per
 * plural category, "#" standing for the number in the language's own digits:
 * "one {# файл} few {# файла} many {# файлов} other {# файла}". A category the
 * text lacks takes its "other" form.
 *
 * @example pluralText("one {# file} other {# files}", 1, "en") // "1 file"
 * @example pluralText("one {# файл} few {# файла} many {# файлов} other {# файла}", 22, "ru") // "22 файла"
 */
export function pluralText(forms: string, count: number, locale: Locale = getLocale()): string {
  const byCategory = new Map<string, string>();
  for (const match of forms.matchAll(FORM)) byCategory.set(match[1] ?? "", match[2] ?? "");
  const category = new Intl.PluralRules(locale).select(count);
  const form = byCategory.get(category) ?? byCategory.get("other") ?? forms;
  return form.replace(/#/g, new Intl.NumberFormat(locale).format(count));
}

/** A whole number in the language's own digits and grouping ("10 000", "10,000"). */
export function formatCount(count: number, locale: Locale = getLocale()): string {
  return new Intl.NumberFormat(locale).format(count);
}

/**
 * A text the studio stored in the reference language, shown in the given one:
 * when `stored` is the Russian text of `key`, that key's text in `locale`;
 * any other text (the user's own, a server's) as it is. Stored data is never
 * rewritten, so a title typed by the user is never translated.
 *
 * @example storedText("sessionTitle.newTask", "Новая задача", "en") // "New task"
 * @example storedText("sessionTitle.newTask", "Fix the parser", "de") // "Fix the parser"
 */
export function storedText(key: string, stored: string, locale: Locale = getLocale()): string {
  if (translateIn(DEFAULT_LOCALE, key) !== stored) return stored;
  return translateIn(locale, key);
}
