// Fixed texts of the account, limits and devices tabs: written into the tabs
// directly, they are Russian in every language.

export const ACCOUNT_TEXT = {
  emailPlaceholder: "Email",
  codePlaceholder: "ZV-482910",
  signedOut: "Вы вышли из аккаунта Zelvorant.",
  signInFailed: "Не удалось выполнить вход",
  welcome: (name: string) => `Добро пожаловать, ${name}!`,
  registered: (name: string) => `Аккаунт ${name} создан!`,
  paired: (name: string) => `Устройство привязано к аккаунту ${name}!`,
} as const;

export const LIMITS_TEXT = {
  desc: "Ваш тариф и расход облачной квоты по окнам лимитов.",
  signInTitle: "Войдите в аккаунт Zelvorant",
  signInBody:
    "Тариф и остаток облачной квоты видны после входа на вкладке «Аккаунт». " +
    "Локальные модели Ollama работают бесплатно (0×) без входа.",
  goOllama: "Локальный Ollama (0×)",
} as const;

export const DEVICES_TEXT = {
  signInFirst: "Войдите в аккаунт, чтобы сгенерировать код привязки.",
  createFailed: "Не удалось создать код",
  codeCaption: "Одноразовый код подключения другого устройства:",
  none: "Нет подключённых устройств.",
  remove: "Отключить устройство",
  removed: "Устройство отключено.",
  removeFailed: "Ошибка отключения",
} as const;
