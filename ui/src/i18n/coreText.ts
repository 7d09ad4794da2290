import { getLocale } from "./localeState";
import { DEFAULT_LOCALE, type Locale } from "./locales";
import { fillText } from "./textGroup";
import { translateIn } from "./translate";
import { ruCore, type CoreTextKey } from "./table/core/ru";

const PLACE = /\{(\w+)\}/g;

/** One core text as a pattern: its fixed parts escaped, each place a capture. */
interface CorePattern {
  key: CoreTextKey;
  pattern: RegExp;
  names: string[];
  /** How much of the text is fixed: a longer fixed text is the more specific match. */
  fixedLength: number;
}

function escaped(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

function compile(key: CoreTextKey): CorePattern {
  const template: string = ruCore[key];
  const names: string[] = [];
  let source = "";
  let fixedLength = 0;
  let at = 0;
  for (const place of template.matchAll(PLACE)) {
    const fixed = template.slice(at, place.index);
    source += escaped(fixed);
    fixedLength += fixed.length;
    names.push(place[1] ?? "");
    at = place.index + place[0].length;
    // A place at the end takes the rest of the text, a reason over several lines included.
    source += at === template.length ? "([\\s\\S]+)" : "([\\s\\S]+?)";
  }
  const rest = template.slice(at);
  source += escaped(rest);
  fixedLength += rest.length;
  return { key, pattern: new RegExp(`^${source}$`), names, fixedLength };
}

/** Every core text, the most specific first ("…bash: студия завершает работу" before "…bash: {reason}"). */
const PATTERNS: readonly CorePattern[] = (Object.keys(ruCore) as CoreTextKey[])
  .map(compile)
  .sort((a, b) => b.fixedLength - a.fixedLength);

/** A whole text of the core in the given language, or null when it is none of the core's texts. */
function wholeCoreText(text: string, locale: Locale): string | null {
  for (const { key, pattern, names } of PATTERNS) {
    const match = pattern.exec(text);
    if (match === null) continue;
    const values: Record<string, string> = {};
    // A place can hold another core text (a reason the core passed on): that one is shown too.
    names.forEach((name, index) => {
      const value = match[index + 1] ?? "";
      values[name] = wholeCoreText(value, locale) ?? value;
    });
    return fillText(translateIn(locale, key), values);
  }
  return null;
}

/**
 * A text the core wrote, in the given language: when it is one of the core's
 * Russian texts (a failure with its path or reason, say), that text's
 * translation with the same path or reason; when a core text follows an
 * interface text and ": " (a notice that names what failed, then why), that
 * part translated. Anything else, the user's own words or a server's, stays
 * as it is. The core keeps writing Russian, so what callers compare
 * (`startsWith("Путь вне папки проекта")`) keeps working.
 *
 * @example coreText("Путь вне папки проекта: ../x", "en") // "Path outside the project folder: ../x"
 * @example coreText("Save failed: Ошибка записи файла: Permission denied", "en") // "Save failed: Error writing the file: Permission denied"
 * @example coreText("print('hi')", "de") // "print('hi')"
 */
export function coreText(text: string, locale: Locale = getLocale()): string {
  if (locale === DEFAULT_LOCALE || !/[\u0400-\u04FF]/.test(text)) return text;
  const whole = wholeCoreText(text, locale);
  if (whole !== null) return whole;
  for (let at = text.indexOf(": "); at >= 0; at = text.indexOf(": ", at + 1)) {
    const tail = wholeCoreText(text.slice(at + 2), locale);
    if (tail !== null) return `${text.slice(0, at + 2)}${tail}`;
  }
  return text;
}

const CUT_LINE = /^\[Вывод обрезан: .*\]$/gm;

/**
 * Terminal output with the core's "output cut" line in the given language;
 * the rest of the output, the command's own, exactly as it came.
 *
 * @example coreOutput("a\n[Вывод обрезан: сохранены первые 2 из 9 байт]\n", "en") // "a\n[Output cut: kept the first 2 of 9 bytes]\n"
 */
export function coreOutput(output: string, locale: Locale = getLocale()): string {
  if (locale === DEFAULT_LOCALE || !output.includes("[Вывод обрезан: ")) return output;
  return output.replace(CUT_LINE, (line) => coreText(line, locale));
}
