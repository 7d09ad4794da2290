// The terminal and the bottom panel speak Russian in every interface language:
// these texts have no keys in the localisation table.
export const TERMINAL_TEXT = {
  readyIn: "Встроенный терминал готов в",
  currentFolder: "текущем каталоге",
  prompt: "❯",
  placeholder: "Введите команду (git status, cargo check, npm run build)…",
  runningPlaceholder: "Выполняется команда…",
  run: "Запуск",
  terminalTab: "Терминал",
  gitTab: "Изменения Git",
  collapse: "Свернуть панель",
  expand: "Развернуть панель",
} as const;

/** The quick-command buttons of the panel header, run as they read. */
export const QUICK_COMMANDS: readonly string[] = ["git status", "cargo check", "npm run build"];
