// The shell's fixed Russian texts: shown as they are in every language.

/** Splash status lines and when each appears (ms after the splash shows). */
export const SPLASH_LINES: readonly { at: number; text: string }[] = [
  { at: 0, text: "Открываю локальную БД…" },
  { at: 320, text: "Подключаю проекты…" },
  { at: 640, text: "Синхронизация моделей…" },
];

export const PRODUCT_NAME = "Zelvorant";

export const NOTICE_SIGNED_IN_AS = "Вы вошли как ";
export const NOTICE_SIGNED_OUT = "Вы вышли из аккаунта";
export const NOTICE_PROJECT_OPENED = "Открыт проект: ";
export const NOTICE_PROJECT_REMOVED = "Проект убран из списка";
export const NOTICE_FOLDER_DIALOG_FAILED = "Не удалось открыть выбор папки";
export const NOTICE_LOCAL_MODEL_SELECTED = "Выбрана локальная модель (Ollama · 0×)";

export const SIGN_IN_PENDING = "Экран входа ещё не подключён.";
