import { readFileSync, readdirSync } from "node:fs";
import { join, relative } from "node:path";

import { describe, expect, it } from "vitest";

import { coreOutput, coreText } from "./coreText";
import { LOCALES, type Locale } from "./locales";
import { translateIn } from "./translate";
import { ruCore } from "./table/core/ru";

const REPOSITORY = join(__dirname, "..", "..", "..");

/** The C++ sources of the studio's core and its platform layer. */
function sourceFiles(folder: string): string[] {
  return readdirSync(join(REPOSITORY, folder), { withFileTypes: true, recursive: true })
    .filter((entry) => entry.isFile() && /\.(cpp|h)$/.test(entry.name))
    .map((entry) => join(entry.parentPath, entry.name));
}

const ESCAPES: Record<string, string> = { n: "\n", t: "\t", '"': '"', "\\": "\\", "'": "'" };

/**
 * The string literals of a C++ source, escapes read, comments skipped; a raw
 * literal (`R"x(…)x"`) as written.
 */
export function stringLiterals(source: string): string[] {
  const found: string[] = [];
  let at = 0;
  while (at < source.length) {
    const char = source[at];
    if (source.startsWith("//", at)) {
      at = source.indexOf("\n", at);
      if (at < 0) break;
    } else if (source.startsWith("/*", at)) {
      at = source.indexOf("*/", at + 2) + 2;
      if (at < 2) break;
    } else if (char === "'" && /\w/.test(source[at - 1] ?? "")) {
      // A digit separator (2'000'000).
      at++;
    } else if (char === "'") {
      // A character literal: skip it, so '"' opens no string.
      const end = source.indexOf("'", at + (source[at + 1] === "\\" ? 3 : 2));
      if (end < 0) break;
      at = end + 1;
    } else if (source.startsWith('R"', at) && !/\w/.test(source[at - 1] ?? "")) {
      const open = source.indexOf("(", at);
      const close = `)${source.slice(at + 2, open)}"`;
      const end = source.indexOf(close, open);
      if (open < 0 || end < 0) break;
      found.push(source.slice(open + 1, end));
      at = end + close.length;
    } else if (char === '"') {
      let text = "";
      at++;
      while (at < source.length && source[at] !== '"') {
        if (source[at] === "\\") {
          const escape = source[at + 1] ?? "";
          text += ESCAPES[escape] ?? escape;
          at += 2;
        } else {
          text += source[at++] ?? "";
        }
      }
      found.push(text);
      at++;
    } else {
      at++;
    }
  }
  return found;
}

/** The Russian texts the core writes into what it answers, with where each is written. */
function coreRussianTexts(): { text: string; file: string }[] {
  return ["core", "platform"].flatMap(sourceFiles).flatMap((file) =>
    stringLiterals(readFileSync(file, "utf8"))
      .filter((text) => /[\u0400-\u04FF]/.test(text))
      // A text that ends a line of output carries the line feed; the table holds the line.
      .map((text) => ({ text: text.replace(/\n$/, ""), file: relative(REPOSITORY, file) })),
  );
}

/** Core texts the interface shows through keys of their own, by `storedText`. */
const STORED_KEYS = ["changes.noChanges", "projectStack.local"] as const;

/**
 * Core texts that never reach the interface: the page the core serves to the
 * user's browser at the end of a sign-in, which the browser shows on its own.
 */
const OUTSIDE_THE_INTERFACE = ["core/auth/callback_responses.cpp"];

/** The fixed parts of a template, between its places. */
function fixedParts(template: string): string[] {
  return template.split(/\{\w+\}/).filter((part) => part !== "");
}

describe("the core's texts in the locale table", () => {
  it("has an entry for every Russian text the core can answer with", () => {
    const parts = new Set<string>([
      ...Object.values(ruCore).flatMap(fixedParts),
      ...STORED_KEYS.map((key) => translateIn("ru", key)),
    ]);
    const texts = coreRussianTexts();
    // The scan itself works: it finds texts the description gives.
    expect(texts.map(({ text }) => text)).toEqual(
      expect.arrayContaining(["Путь вне папки проекта: ", "Блокировка БД"]),
    );
    const missing = texts
      .filter(({ file }) => !OUTSIDE_THE_INTERFACE.includes(file))
      .filter(({ text }) => !parts.has(text))
      .map(({ text, file }) => `${file}: ${JSON.stringify(text)}`);
    expect(missing).toEqual([]);
  });

  it("reads C++ literals: escapes, raw literals, characters and comments", () => {
    const source = [
      'auto a = "Путь: \\"x\\"\\n"; // "в комментарии"',
      "/* \"в блоке\" */ char q = '\"'; char e = '\\''; int n = 2'000;",
      'auto b = R"html(<p>"Привет"</p>)html"; auto c = "";',
    ].join("\n");
    expect(stringLiterals(source)).toEqual(['Путь: "x"\n', '<p>"Привет"</p>', ""]);
  });

  it("keeps every place of each text in every language", () => {
    const places = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
    for (const key of Object.keys(ruCore)) {
      for (const { code } of LOCALES) {
        expect(places(translateIn(code, key)), `${code} ${key}`).toEqual(
          places(translateIn("ru", key)),
        );
      }
    }
  });

  it.each<[string, string, Locale, string]>([
    [
      "a whole text with a path",
      "Путь вне папки проекта: ../etc/passwd",
      "en",
      "Path outside the project folder: ../etc/passwd",
    ],
    [
      "a text without places",
      "Файл слишком большой (> 2 МБ) для встроенного редактора.",
      "de",
      "Die Datei ist zu groß (> 2 MB) für den eingebauten Editor.",
    ],
    [
      "the more specific of two texts that begin alike",
      "Не удалось запустить bash: студия завершает работу",
      "en",
      "Could not start bash: the studio is shutting down",
    ],
    [
      "the general one with its reason",
      "Не удалось запустить bash: No such file or directory",
      "en",
      "Could not start bash: No such file or directory",
    ],
    [
      "two places, numbers kept",
      "Слишком много вложений: 21 (не больше 20)",
      "es",
      "Demasiados adjuntos: 21 (como máximo 20)",
    ],
    [
      "a reason that is a core text itself",
      "Ошибка git diff: Папка не найдена: /tmp/p",
      "zh",
      "git diff 出错：找不到文件夹：/tmp/p",
    ],
    [
      "a reason over several lines",
      "Ошибка git diff: fatal: bad\nrevision",
      "en",
      "git diff error: fatal: bad\nrevision",
    ],
    [
      "a core text after an interface text",
      "Could not read the file: Ошибка чтения файла: Is a directory",
      "en",
      "Could not read the file: Error reading the file: Is a directory",
    ],
    [
      "a path that holds Cyrillic of its own",
      "Путь вне папки проекта: ../проект/файл.txt",
      "en",
      "Path outside the project folder: ../проект/файл.txt",
    ],
    ["the user's own words", "Почини парсер: он падает", "en", "Почини парсер: он падает"],
    [
      "a text that only begins like a core text",
      "Блокировка БД снята",
      "en",
      "Блокировка БД снята",
    ],
    ["Russian stays Russian", "Блокировка БД", "ru", "Блокировка БД"],
    ["a text in English already", "Database locked", "de", "Database locked"],
  ])("%s", (_case, text, locale, shown) => {
    expect(coreText(text, locale)).toBe(shown);
  });

  it("shows the output-cut line in the language, and the command's own lines as printed", () => {
    const output = "Ошибка: своя\n[Вывод обрезан: сохранены первые 1048576 из 5000000 байт]\n";
    expect(coreOutput(output, "en")).toBe(
      "Ошибка: своя\n[Output cut: kept the first 1048576 of 5000000 bytes]\n",
    );
    expect(coreOutput(output, "zh")).toBe(
      "Ошибка: своя\n[输出已截断：保留了 5000000 字节中的前 1048576 字节]\n",
    );
    expect(coreOutput(output, "ru")).toBe(output);
  });
});
