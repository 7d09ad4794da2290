// The chat views speak Russian in every interface language wherever a text has
// no key in the localisation table: the composer's buttons and pickers, the
// model catalogue, the code blocks and the IDE chat panel.
export const CHAT_TEXT = {
  placeholder: "Опишите задачу — агент разберётся в коде и предложит решение",
  projectButton: "Проект",
  projectButtonTitle: "Выбрать папку проекта",
  send: "Отправить (Enter)",
  stop: "Остановить генерацию",

  modelInstalledLocally: "Установлена в локальном Ollama",
  modelSearchPlaceholder: "Поиск среди моделей…",
  cloudGroup: "Облачные модели",
  localGroup: "Локальные (Ollama · 0×)",
  ollamaRunning: "Ollama запущен на этом ПК",
  ollamaStopped: "Ollama не запущен",
  configureLocal: "Настроить",
  modelInstalled: "Установлена в Ollama",
  noModels: "Модели не найдены",
  freeChip: "0×",

  reasoningTitle: "Глубина рассуждений (Reasoning Effort)",
  reasoningHeader: "Глубина рассуждений",

  assistantFallback: "Zelvorant",
  applyToFile: "Применить в файл",
  applied: "Применено",
  copy: "Копировать",
  copied: "Скопировано",
  codeFallback: "code",

  panelEmptyLead: "Агент видит открытый файл",
  panelEmptyProject: "проекта",
  panelEmptyTail: ". Попросите объяснить фрагмент, исправить баг или дописать модуль.",
  panelPlaceholder: "Спросите агента про открытый файл…",
  panelFileBadge: "Файл: ",
} as const;

/** How long a code block's confirmations stay, in milliseconds. */
export const APPLIED_CONFIRM_MS = 1800;
export const COPIED_CONFIRM_MS = 1600;
