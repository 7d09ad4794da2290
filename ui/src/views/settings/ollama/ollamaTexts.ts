// Fixed texts of the local-model tab, shown as they are in every language.

export const HEADING = "Локальный Ollama";
export const LEAD =
  "Запускайте Qwen 3.5, Llama 4, DeepSeek-R1, Gemma 3, Devstral и Phi-4 прямо на своём ПК — 0× квоты и 100% приватно оффлайн.";
export const STATUS_ONLINE = "Ollama запущен";
export const STATUS_OFFLINE = "Не обнаружен";

export const ADDRESS_CAPTION = "Адрес локального сервера Ollama";
export const ADDRESS_RESET = "Сбросить на 127.0.0.1:11434";
export const CHECK = "Проверить";

export const QUICK_START_CAPTION = "Быстрый старт за 4 шага";
export const STEP_DOWNLOAD_PREFIX = "Установите и запустите с ";
export const QUICK_START_STEPS: readonly { title: string; line: string }[] = [
  { title: "Скачайте Ollama", line: "" },
  { title: "Выберите модель", line: "Подберите по метке RAM/VRAM (Light для 8 ГБ)" },
  { title: "Загрузите в 1 клик", line: "Нажмите «Скачать» ниже или ollama pull <tag>" },
  { title: "Выберите 0× в чате", line: "Переключите модель в чате — работает оффлайн" },
];

export const FILTER_ALL = "Все";
export const FILTER_INSTALLED = "Установленные";
export const FILTER_LIGHT = "Лёгкие (Light)";
export const FILTER_CODE = "Для кода";
export const QUOTA_NOTE_BEFORE = "Все модели расходуют ";
export const QUOTA_NOTE_AFTER = " квоты";

export const NONE_INSTALLED_TITLE = "Установленные локальные модели не обнаружены";
export const NONE_INSTALLED_LINE =
  "Запустите Ollama и переключите фильтр на «Все», чтобы скачать любую модель в 1 клик.";

export const OTHER_MODELS_TITLE = "Другие модели на вашем ПК";
export const OTHER_MODELS_LINE = "Автоматически обнаружены в локальном Ollama";
export const OTHER_MODEL_NO_SIZE = "Локальная модель";
export const OTHER_MODEL_QUOTA = " · 0× квоты";
export const READY = "Готова";

export const REASONING_TITLE = "Поддерживает рассуждения";
export const INSTALLED = "Установлена";
export const CANCEL_TITLE = "Отменить загрузку";
export const COPY_TITLE = "Скопировать команду";
export const CHOOSE = "Выбрать";
export const DOWNLOAD = "Скачать";
export const DOWNLOADING = "Загрузка…";
export const CONNECTING_LABEL = "подключение…";
export const ERROR_LABEL = "ошибка";
