import { describe, expect, it, vi } from "vitest";

import { LOCALES, readStoredLocale, type Locale } from "./locales";
import { LOCALE_TABLE, translateIn } from "./translate";

const KEY_GROUPS: Record<string, number> = {
  titlebar: 18,
  home: 16,
  settings: 38,
  auth: 13,
  autonomy: 7,
  agent: 7,
  fileEdit: 25,
};

describe("locale table", () => {
  it("has the described keys, and every language every key, none empty", () => {
    const reference = Object.keys(LOCALE_TABLE.ru).sort();
    // Texts added since live in groups of their own, so the described ones stay countable:
    // the 116 of the description and the change cards' 8 later ones.
    const described = reference.filter((key) => (key.split(".")[0] ?? "") in KEY_GROUPS);
    expect(described).toHaveLength(124);
    const perGroup: Record<string, number> = {};
    for (const key of described) {
      const group = key.split(".")[0] ?? "";
      perGroup[group] = (perGroup[group] ?? 0) + 1;
    }
    expect(perGroup).toEqual(KEY_GROUPS);
    for (const { code } of LOCALES) {
      const texts = LOCALE_TABLE[code] as Record<string, string>;
      expect(Object.keys(texts).sort(), code).toEqual(reference);
      for (const key of reference) expect(texts[key]?.trim(), `${code} ${key}`).toBeTruthy();
    }
  });

  it.each<[string, Record<Locale, string>]>([
    ["titlebar.modeDeck", { ru: "Пульт", en: "Deck", de: "Pult", es: "Consola", zh: "控制台" }],
    [
      "titlebar.hideSidebar",
      {
        ru: "Скрыть боковую панель (Ctrl+B)",
        en: "Hide Sidebar (Ctrl+B)",
        de: "Seitenleiste ausblenden (Strg+B)",
        es: "Ocultar barra lateral (Ctrl+B)",
        zh: "隐藏侧边栏 (Ctrl+B)",
      },
    ],
    [
      "home.greetingName",
      {
        ru: "Над чем поработаем,",
        en: "What shall we build,",
        de: "Woran arbeiten wir,",
        es: "¿En qué trabajamos,",
        zh: "今天准备构建什么，",
      },
    ],
    [
      "settings.appearance.darkTitle",
      { ru: "Уголь", en: "Warm Charcoal", de: "Kohle", es: "Carbón", zh: "暖炭深色" },
    ],
    [
      "settings.appearance.lightTitle",
      { ru: "Бумага", en: "Warm Paper", de: "Papier", es: "Papel", zh: "暖纸浅色" },
    ],
    [
      "settings.devices.pairTtl",
      {
        ru: "Одноразовый код действует 10 минут.",
        en: "One-time code is valid for 10 minutes.",
        de: "Einmalcode ist 10 Minuten gültig.",
        es: "El código de un solo uso caduca en 10 minutos.",
        zh: "一次性配对码 10 分钟内有效。",
      },
    ],
  ])("%s reads as given in every language", (key, texts) => {
    for (const { code } of LOCALES) expect(translateIn(code, key)).toBe(texts[code]);
  });

  it("keeps the product name and the locale's key names", () => {
    for (const { code } of LOCALES) {
      expect(translateIn(code, "titlebar.homeTooltip")).toContain("Zelvorant");
      expect(translateIn(code, "auth.title")).toContain("Zelvorant");
    }
    expect(translateIn("de", "titlebar.showSidebar")).toContain("Strg+B");
  });

  it("falls back to Russian, then to the key itself", () => {
    const table = { ru: { a: "А", b: "Б" }, en: { a: "A" } };
    expect(translateIn("en", "a", table)).toBe("A");
    expect(translateIn("en", "b", table)).toBe("Б");
    expect(translateIn("de", "b", table)).toBe("Б");
    expect(translateIn("en", "missing.key", table)).toBe("missing.key");
  });
});

describe("stored locale", () => {
  it.each([
    ["en", "en"],
    ["zh", "zh"],
    ["fr", "ru"],
    ["EN", "ru"],
    [null, "ru"],
  ])("%j starts the interface in %j", (stored, expected) => {
    localStorage.clear();
    if (stored !== null) localStorage.setItem("zv_desktop_locale", stored);
    expect(readStoredLocale()).toBe(expected);
  });

  it("a storage that cannot be read gives Russian", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(readStoredLocale()).toBe("ru");
  });
});
