import { LANGUAGES } from "./languages";
import { folderHint, platformLabel } from "./platformTexts";
import { TEXTS, textsFor, type Language } from "./texts";

/** Every leaf of a table as "path" → text, so tables can be compared by shape. */
function leaves(value: unknown, path = ""): Map<string, unknown> {
  const out = new Map<string, unknown>();
  if (typeof value === "object" && value !== null) {
    for (const [key, child] of Object.entries(value)) {
      for (const [leafPath, leaf] of leaves(child, path === "" ? key : `${path}.${key}`)) {
        out.set(leafPath, leaf);
      }
    }
  } else {
    out.set(path, value);
  }
  return out;
}

describe("text tables", () => {
  it("offers five languages in selector order, Russian first", () => {
    expect(LANGUAGES.map((l) => `${l.code} ${l.name}`)).toEqual([
      "ru Русский",
      "en English",
      "de Deutsch",
      "es Español",
      "zh 中文",
    ]);
  });

  it("has the same 69 non-empty entries in every language", () => {
    const reference = [...leaves(TEXTS.ru).keys()];
    expect(reference).toHaveLength(69);
    for (const code of Object.keys(TEXTS) as Language[]) {
      const table = leaves(TEXTS[code]);
      expect([...table.keys()]).toEqual(reference);
      for (const [key, text] of table) {
        expect(typeof text === "string" && text.trim() !== "", `${code}.${key}`).toBe(true);
      }
    }
  });

  it.each<[Language, string, string, readonly string[], string]>([
    [
      "ru",
      "Zelvorant Setup",
      "Zelvorant Uninstall",
      ["Начало", "Параметры", "Установка", "Готово"],
      "МБ",
    ],
    [
      "en",
      "Zelvorant Setup",
      "Zelvorant Uninstall",
      ["Welcome", "Configure", "Install", "Done"],
      "MB",
    ],
    [
      "de",
      "Zelvorant Setup",
      "Zelvorant Deinstallation",
      ["Start", "Optionen", "Installation", "Fertig"],
      "MB",
    ],
    [
      "es",
      "Zelvorant Setup",
      "Zelvorant Desinstalar",
      ["Inicio", "Opciones", "Instalando", "Listo"],
      "MB",
    ],
    ["zh", "Zelvorant 安装程序", "Zelvorant 卸载程序", ["欢迎", "配置", "安装", "完成"], "MB"],
  ])(
    "%s has its fixed badges, step labels and size unit",
    (code, setup, uninstall, steps, unit) => {
      const t = TEXTS[code];
      expect([t.setupBadge, t.uninstallBadge, t.stepLabels, t.mbUnit]).toEqual([
        setup,
        uninstall,
        steps,
        unit,
      ]);
    },
  );

  it("keeps the Russian product texts as they stand", () => {
    const t = TEXTS.ru;
    expect(t.welcome.upgradeNote).toBe(
      "Обнаружена установленная версия — обновим аккуратно с сохранением чатов",
    );
    expect(t.installing.stages.registry).toBe("Регистрация в системе…");
    expect(t.uninstall.willRemoveItems[2]).toBe("Запись в «Установка и удаление программ»");
    expect(t.uninstall.doneSubtitleKept).toBe(
      "Приложение удалено. Ваши локальные чаты и настройки SQLite сохранены.",
    );
  });

  it("names Linux and its counterparts on Linux, and keeps the Windows texts for Windows", () => {
    const ru = textsFor("ru", "linux");
    expect(ru.config.optStartMenu).toBe("Добавить в меню приложений");
    expect(ru.installing.stages.registry).toBe("Регистрация в системе…");
    expect(textsFor("en", "linux").installing.stages.registry).toBe("Registering with the system…");
    expect(textsFor("en", "windows").installing.stages.registry).toBe("Registering with Windows…");
    expect([platformLabel("linux"), platformLabel("windows")]).toEqual([
      "Linux x64",
      "Windows x64",
    ]);
    // Words that name Windows or its parts, in the five languages.
    const windowsWords =
      /Windows|Пуск|Start Menu|Startmenü|menú Inicio|开始菜单|Apps & Features|Установка и удаление|Aplicaciones y características|应用和功能/;
    for (const code of Object.keys(TEXTS) as Language[]) {
      expect(textsFor(code, "windows")).toBe(TEXTS[code]);
      const linux = textsFor(code, "linux");
      expect(JSON.stringify(linux), code).not.toMatch(windowsWords);
      // Only the entries that name the system differ.
      const changed = [...leaves(linux)].filter(
        ([key, text]) => leaves(TEXTS[code]).get(key) !== text,
      );
      expect(changed.length, code).toBeLessThanOrEqual(7);
      expect(folderHint(code, "linux")).toMatch(/~\//);
    }
  });
});
