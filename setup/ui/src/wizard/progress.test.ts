import { TEXTS } from "../i18n/texts";
import {
  checklistIndex,
  diskSpaceText,
  installBarWidth,
  installStageText,
  tileState,
  uninstallStageText,
} from "./progress";

const ru = TEXTS.ru;

describe("stage texts", () => {
  it.each([
    ["preparing", "Подготовка каталога установки…"],
    ["extracting", "Распаковка Zelvorant.exe…"],
    ["uninstaller", "Подготовка средства удаления…"],
    ["shortcuts", "Создание ярлыков…"],
    ["registry", "Регистрация в системе…"],
    ["done", "Установка завершена"],
    ["something-new", "Распаковка Zelvorant.exe…"],
    ["toString", "Распаковка Zelvorant.exe…"],
  ])("install stage %s reads %s", (stage, text) => {
    expect(installStageText(ru, stage)).toBe(text);
  });

  it.each([
    ["preparing", "Подготовка к удалению…"],
    ["removing_files", "Удаление Zelvorant.exe…"],
    ["removing_shortcuts", "Удаление ярлыков…"],
    ["removing_registry", "Очистка записи в реестре…"],
    ["removing_data", "Удаление локальных чатов и настроек…"],
    ["done", "Удаление завершено"],
    ["extracting", "Подготовка к удалению…"],
  ])("uninstall stage %s reads %s", (stage, text) => {
    expect(uninstallStageText(ru, stage)).toBe(text);
  });
});

describe("install checklist", () => {
  it.each([
    ["preparing", -1, ["pending", "pending", "pending", "pending"]],
    ["extracting", 0, ["active", "pending", "pending", "pending"]],
    ["shortcuts", 2, ["done", "done", "active", "pending"]],
    ["registry", 3, ["done", "done", "done", "active"]],
    ["done", 4, ["done", "done", "done", "done"]],
    ["unheard-of", 0, ["active", "pending", "pending", "pending"]],
  ])("stage %s stands at %i", (stage, index, tiles) => {
    expect(checklistIndex(stage)).toBe(index);
    expect([0, 1, 2, 3].map((tile) => tileState(tile, index))).toEqual(tiles);
  });
});

describe("sizes", () => {
  it.each([
    [7_545_344, "МБ", "~8 МБ"],
    [6_206_464, "MB", "~6 MB"],
    [1_048_576, "MB", "~1 MB"],
    [1_048_577, "MB", "~2 MB"],
    [1000, "MB", "~1 MB"],
    [0, "МБ", "~1 МБ"],
  ])("%i bytes need %s → %s", (bytes, unit, text) => {
    expect(diskSpaceText(bytes, unit)).toBe(text);
  });

  it("keeps the install bar at least 5 % wide", () => {
    expect([0, 4, 5, 37, 100].map(installBarWidth)).toEqual([5, 5, 5, 37, 100]);
  });
});
