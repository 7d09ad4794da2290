import { afterEach, describe, expect, it } from "vitest";

import { setLocale } from "./localeState";
import { fillText, formatCount, pluralText, storedText, textGroup } from "./textGroup";

const RU_FILES = "one {# файл} few {# файла} many {# файлов} other {# файла}";
const EN_FILES = "one {# file} other {# files}";

afterEach(() => {
  setLocale("ru");
});

describe("counts by the language's plural rules", () => {
  it.each([
    [0, "0 файлов"],
    [1, "1 файл"],
    [2, "2 файла"],
    [4, "4 файла"],
    [5, "5 файлов"],
    [11, "11 файлов"],
    [12, "12 файлов"],
    [14, "14 файлов"],
    [21, "21 файл"],
    [22, "22 файла"],
    [25, "25 файлов"],
    [101, "101 файл"],
    [111, "111 файлов"],
    [1.5, "1,5 файла"],
    [10_000, "10\u00a0000 файлов"],
  ])("ru %d reads %j", (count, text) => {
    expect(pluralText(RU_FILES, count, "ru")).toBe(text);
  });

  it.each([
    ["en", 1, EN_FILES, "1 file"],
    ["en", 5, EN_FILES, "5 files"],
    ["en", 0, EN_FILES, "0 files"],
    ["en", 10_000, EN_FILES, "10,000 files"],
    ["de", 1, "one {# Datei} other {# Dateien}", "1 Datei"],
    ["de", 10_000, "one {# Datei} other {# Dateien}", "10.000 Dateien"],
    ["es", 2, "one {# archivo} other {# archivos}", "2 archivos"],
    ["zh", 1, "other {# 个文件}", "1 个文件"],
  ] as const)("%s %d reads %j", (locale, count, forms, text) => {
    expect(pluralText(forms, count, locale)).toBe(text);
  });

  it("takes the other form for a category the text lacks", () => {
    // Russian "few" is missing here.
    expect(pluralText("one {# файл} other {# файлов}", 3, "ru")).toBe("3 файлов");
  });
});

describe("text groups", () => {
  it("read every text in the language current at the time of use", () => {
    const deck = textGroup("deck");
    expect(deck.newTask).toBe("Новая задача");
    setLocale("de");
    expect(deck.newTask).toBe("Neue Aufgabe");
    expect(deck.newTaskHint).toBe("Strg+N");
    setLocale("zh");
    expect(deck.newTask).toBe("新任务");
  });

  it("keep fixed names the same in every language", () => {
    const texts = textGroup("chatView", { freeChip: "0×" });
    setLocale("en");
    expect(texts.freeChip).toBe("0×");
    expect(texts.copy).toBe("Copy");
  });

  it("fill places and leave unknown ones as written", () => {
    expect(fillText("{name} · {count} · {other}", { name: "a", count: 3 })).toBe("a · 3 · {other}");
  });

  it("write numbers in the language's digits", () => {
    expect(formatCount(1234567, "en")).toBe("1,234,567");
    expect(formatCount(1234567, "de")).toBe("1.234.567");
  });
});

describe("texts the studio stored in Russian", () => {
  it.each([
    ["sessionTitle.newTask", "Новая задача", "en", "New task"],
    ["sessionTitle.newTask", "Новая задача", "ru", "Новая задача"],
    ["sessionTitle.privateChat", "Приватный чат", "de", "Privater Chat"],
    ["routeReason.local", "Локально · Ollama · 0× квоты", "zh", "本地 · Ollama · 0× 额度"],
    // The user's own text, even one close to the default, is never translated.
    ["sessionTitle.newTask", "Новая задача 2", "en", "Новая задача 2"],
    ["sessionTitle.newTask", "Fix the parser", "es", "Fix the parser"],
    ["routeReason.local", "Короткая задача", "en", "Короткая задача"],
  ] as const)("%s: %j in %s reads %j", (key, stored, code, shown) => {
    expect(storedText(key, stored, code)).toBe(shown);
  });
});
