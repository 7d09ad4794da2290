import { afterEach, describe, expect, it } from "vitest";

import { LOCALE_STORAGE_KEY, localeOfSystem } from "./locales";
import { LocaleState } from "./localeState";

afterEach(() => {
  localStorage.clear();
});

describe("the system's language at first start", () => {
  it.each([
    ["de_DE.UTF-8", "de"],
    ["en_US", "en"],
    ["es-ES", "es"],
    ["zh_CN.UTF-8@pinyin", "zh"],
    ["ru_RU.UTF-8", "ru"],
    ["fr_FR.UTF-8", null],
    ["C", null],
    ["POSIX", null],
    ["", null],
    [undefined, null],
  ])("%s gives %s", (value, locale) => {
    expect(localeOfSystem(value)).toBe(locale);
  });

  it("follows the system until the user picks, and never stores the system's choice", () => {
    const state = new LocaleState("ru");
    state.adoptSystemLocale("de_DE.UTF-8");
    expect(state.get()).toBe("de");
    expect(document.documentElement.lang).toBe("de");
    expect(localStorage.getItem(LOCALE_STORAGE_KEY)).toBeNull();

    state.set("es");
    state.adoptSystemLocale("zh_CN.UTF-8");
    expect(state.get()).toBe("es");
  });

  it("keeps Russian for a language that is not one of the five", () => {
    const state = new LocaleState("ru");
    state.adoptSystemLocale("fr_FR.UTF-8");
    expect(state.get()).toBe("ru");
  });
});
