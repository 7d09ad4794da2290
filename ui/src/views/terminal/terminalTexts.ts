import { FALLBACK_QUICK_COMMANDS } from "../../shell/quickCommands";

// The terminal and the bottom panel speak Russian in every interface language:
// these texts have no keys in the localisation table.
export const TERMINAL_TEXT = {
  readyIn: "Встроенный терминал готов в",
  currentFolder: "текущем каталоге",
  prompt: "❯",
  placeholder: "Введите команду (git status, cargo check, npm run build)…",
  runningPlaceholder: "Выполняется команда…",
  run: "Запуск",
  inputLabel: "Команда терминала",
  running: "выполняется…",
  stop: "Остановить",
  stopped: "остановлена",
  sendToChat: "Отправить в чат",
  dropped: (count: number) =>
    `… скрыто строк выше: ${count.toLocaleString("ru-RU")} (показаны последние 10 000)`,
  terminalTab: "Терминал",
  gitTab: "Изменения Git",
  collapse: "Свернуть панель",
  expand: "Развернуть панель",
} as const;

/** The quick-command buttons offered when the project suggests none. */
export const QUICK_COMMANDS: readonly string[] = FALLBACK_QUICK_COMMANDS;
