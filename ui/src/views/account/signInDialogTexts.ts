/**
 * The sign-in dialog's texts. Most are looked up in the locale table by key;
 * the rest are written into the dialog and stay Russian.
 */
export const DIALOG_TEXT_KEYS = {
  title: "auth.title",
  subtitle: "auth.subtitle",
  tabLogin: "auth.tabLogin",
  tabRegister: "auth.tabRegister",
  tabPair: "auth.tabPair",
  pairHint: "auth.pairHint",
  namePlaceholder: "auth.namePlaceholder",
  passwordPlaceholder: "auth.passwordPlaceholder",
  connecting: "auth.connecting",
  submitLogin: "auth.submitLogin",
  submitRegister: "auth.submitRegister",
  submitPair: "auth.submitPair",
  footerNote: "auth.footerNote",
} as const;

export const DIALOG_FIXED_TEXT = {
  close: "Закрыть",
  offlineWarning:
    "Нет подключения к серверу Zelvorant. Вы можете продолжать работать с локальными проектами.",
  emailPlaceholder: "Email",
  codePlaceholder: "ZV-482910",
  failed: "Не удалось подключиться к шлюзу Zelvorant.",
} as const;
