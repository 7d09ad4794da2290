// The Deck's sidebar speaks Russian in every interface language: these texts
// have no keys in the localisation table.
export const DECK_TEXT = {
  chooseProject: "Выбрать проект",
  noFolder: "Рабочая папка не выбрана",
  openFolder: "Открыть папку…",
  gitChanges: "Открыть изменения Git",
  newTask: "Новая задача",
  newTaskHint: "Ctrl+N",
  signIn: "Войти в Zelvorant",
  signInLine: "Синхронизация и облачные модели",
  settings: "Настройки",
  accountSettings: "Настройки аккаунта",
  privateChat: "Приватный",
  privateChatTitle: "Приватный чат — история не сохраняется",
  search: "Поиск",
  searchTitle: "Поиск по сессиям",
  searchPlaceholder: "Поиск по сессиям…",
  devices: "Устройства",
  devicesTitle: "Подключённые устройства",
  pinnedGroup: "Закреплённые",
  sessionsGroup: "Сессии",
  noSessions:
    "Здесь появятся ваши диалоги. Напишите первую задачу — история сохранится автоматически.",
  pin: "Закрепить",
  unpin: "Открепить",
  deleteSession: "Удалить сессию",
  privateBanner: "Приватный чат · история не сохраняется",
  privateOff: "Выключить приватный режим",
  planTitle: "План выполнения",
  readyBadge: "Пульт Zelvorant готов",
  workingWith: "Работаем с ",
  noProjectHeading: "Поставьте инженерную задачу",
  noProjectLine:
    "Откройте папку проекта или начните диалог — история сессий сохраняется автоматически.",
} as const;

/** Ready-made prompts of an empty Deck conversation. */
export const DECK_QUICK_PROMPTS: readonly { title: string; prompt: string }[] = [
  {
    title: "Разобрать структуру проекта",
    prompt: "Изучи структуру текущего проекта и кратко опиши ключевые модули и их связи.",
  },
  {
    title: "Проверить последние изменения",
    prompt: "Проверь текущие изменения в коде, найди потенциальные проблемы и предложи правки.",
  },
  {
    title: "Написать план следующей фичи",
    prompt: "Помоги спроектировать новую функциональность: разбей на этапы и оцени риски.",
  },
];
