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
} as const;
