// The IDE view speaks Russian in every interface language: these texts have
// no keys in the localisation table.
export const IDE_TEXT = {
  filesTitle: "Файлы проекта",
  refreshTree: "Обновить дерево",
  openOtherFolder: "Открыть другую папку",
  searchPlaceholder: "Поиск файлов…",
  gitButton: "Изменения Git",
  branchTitlePrefix: "Ветка ",
  branchTitleSuffix: " · открыть diff изменений",
  noProject: "Откройте локальную папку проекта для работы во встроенной IDE.",
  openProject: "Открыть проект",
  noFiles: "Файлы не найдены",
  unsaved: "Несохранённые изменения (Ctrl+S)",
  closeTab: "Закрыть",
  save: "Сохранить",
  chooseFile: "Выберите файл слева",
  languagesHint:
    "Подсветка для TypeScript, JavaScript, Rust, Python, CSS, JSON, TOML, YAML и Markdown.",
  saveHint: "Сохранение по",
  saveKey: "Ctrl+S",
  resizeChat: "Ширина чата: перетащите, двойной щелчок — исходная",
  resizeBottom: "Высота панели: перетащите, двойной щелчок — исходная",
  treeCut:
    "Здесь показаны не все файлы: дерево ограничено 2001 записью и 8 уровнями. Найдите остальные через Ctrl+P.",
  treeCutShort: "Часть файлов скрыта — поиск по Ctrl+P",
  diskChanged: "Файл изменён на диске",
  loadFromDisk: "Загрузить с диска",
  keepMine: "Оставить мои изменения",
  compare: "Сравнить",
  compareTitle: "Сравнение",
  compareDisk: "На диске",
  compareMine: "В редакторе",
  quickOpenLabel: "Быстрое открытие файла",
  quickOpenPlaceholder: "Имя или путь файла…",
  quickOpenEmpty: "Ничего не найдено",
  quickOpenCapped: "Показаны не все совпадения — уточните запрос",
  quickOpenNoProject: "Сначала откройте проект",
} as const;

/** Bar widths of the tree's loading placeholder, in per cent, and which rows sit further in. */
export const SKELETON_ROWS: readonly { width: number; indent: number }[] = [
  72, 58, 84, 48, 66, 78, 52, 64,
].map((width, index) => ({ width, indent: index % 3 === 0 ? 4 : 18 }));
