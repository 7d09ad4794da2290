/**
 * The model catalogue's own texts and the studio's default titles, in the
 * reference language. The catalogue keeps these Russian texts in its entries;
 * the views show them in the user's language through these keys.
 */
export const ruCatalog = {
  "catalog.autoShort": "Авто",
  "catalog.tagline.auto": "Умный роутер подбирает оптимальную модель под задачу",
  "catalog.tagline.claude-5.5": "Флагман Anthropic для сложной архитектуры и автономного кода",
  "catalog.tagline.claude-sonnet-5.5":
    "Идеальный баланс скорости и точности для ежедневной разработки",
  "catalog.tagline.claude-haiku-5.5": "Мгновенный движок Anthropic для быстрых правок и тестов",
  "catalog.tagline.claude-fable-5.2": "Максимальная глубина анализа для масштабных рефакторингов",
  "catalog.tagline.gpt-6.2-astra": "Флагман OpenAI для системного проектирования и reasoning",
  "catalog.tagline.gpt-6.2-sol": "Быстрый и уверенный универсал OpenAI для UI и бэкенда",
  "catalog.tagline.gpt-6.1-sol": "Экономная модель OpenAI с поддержкой рассуждений",
  "catalog.tagline.gpt-6.1-terra": "Стабильная рабочая модель для длинных инженерных сессий",
  "catalog.tagline.gpt-6-astra": "Проверенный reasoning-движок OpenAI",
  "catalog.tagline.gpt-6-sol": "Лёгкая модель для мгновенного кода и пояснений",
  "catalog.tagline.gpt-6-luna": "Сверхбыстрые итерации и компактный расход квоты",
  "catalog.tagline.gemini-3.8-flash": "Окно 1M+ токенов от Google для анализа целых репозиториев",
  "catalog.tagline.grok-4.7": "Смелый и прямой анализ кода и системной архитектуры от xAI",
  "catalog.tagline.deepseek-r2": "Алгоритмический reasoning и отладка с расходом 1x",
  "catalog.tagline.glm-5.3-flash": "Быстрая и экономная модель Zhipu AI",
  "catalog.tagline.kimi-k3.1-pro": "Сильный агентный кодинг и длинный контекст от Moonshot",
  "catalog.tagline.hunyuan-4-preview": "Контекст 1M токенов и быстрая генерация от Tencent",
  "catalog.tagline.local-qwen3.5": "Новейший универсальный Qwen 3.5 — код, диалог и reasoning 0×",
  "catalog.tagline.local-qwen3-14b":
    "Флагманский локальный Qwen 3 14B для сложных задач и архитектуры",
  "catalog.tagline.local-qwen3-light": "Быстрая и лёгкая модель Qwen 3 для ноутбуков с 8 ГБ RAM",
  "catalog.tagline.local-qwen3-mini": "Сверхлёгкий Qwen 3 — мгновенные ответы даже на CPU без GPU",
  "catalog.tagline.local-qwen3-coder": "Специализированный агентный кодер нового поколения на ПК",
  "catalog.tagline.local-qwen-coder":
    "Проверенная модель для рефакторинга и генерации кода оффлайн",
  "catalog.tagline.local-llama4-scout":
    "MoE-модель Meta Llama 4 с длинным контекстом для мощных станций",
  "catalog.tagline.local-llama3.3": "Крупная 70B-модель уровня облачных флагманов для 48–64 ГБ RAM",
  "catalog.tagline.local-llama3.1": "Сбалансированная 8B-модель для повседневных задач и текста",
  "catalog.tagline.local-llama3.2-light":
    "Компактная 3B-модель с мгновенным откликом на любом ноутбуке",
  "catalog.tagline.local-deepseek-r1-14b":
    "Локальный reasoning-движок DeepSeek-R1 для алгоритмов и отладки",
  "catalog.tagline.local-deepseek-r1-8b":
    "Доступный reasoning DeepSeek-R1 на 8B параметрах для 8–12 ГБ ОЗУ",
  "catalog.tagline.local-gemma3-12b":
    "Открытая модель Google Gemma 3 12B с отличным качеством текста и кода",
  "catalog.tagline.local-gemma3-light": "Лёгкая и шустрая Gemma 3 4B для быстрых оффлайн-подсказок",
  "catalog.tagline.local-devstral": "Агентная инженерная модель Mistral для правок в репозиториях",
  "catalog.tagline.local-mistral-7b":
    "Быстрая классическая 7B-модель для лаконичных ответов и скриптов",
  "catalog.tagline.local-phi4-14b": "Модель Microsoft Phi-4 14B с сильной математикой и логикой",
  "catalog.tagline.local-phi4-mini":
    "Сверхкомпактная Phi-4 Mini с окном 128K и минимальной нагрузкой",
  "catalog.family.qwen": "Сильный код, рассуждения и компактные модели для ноутбуков",
  "catalog.family.llama": "Универсальная линейка Meta от сверхлёгкой 3B до Llama 4 Scout",
  "catalog.family.deepseek": "Глубокое локальное рассуждение, математика и отладка",
  "catalog.family.gemma": "Сбалансированные и быстрые открытые модели Google",
  "catalog.family.mistral": "Агентный кодинг (Devstral) и быстрая классика Mistral 7B",
  "catalog.family.phi": "Компактные и точные модели Microsoft с сильной логикой",
  // The default titles of a new task and a private chat, shown until the first request.
  "sessionTitle.newTask": "Новая задача",
  "sessionTitle.privateChat": "Приватный чат",
  // The routing reason the studio itself gives a local reply.
  // The stack the core names a folder it recognises no stack in.
  "projectStack.local": "Локальный проект",
  // Names that assistive technology reads out.
  "a11y.codeEditor": "Редактор кода",
  // The core's text for a diff with no changes.
  "changes.noChanges": "Нет несохранённых изменений относительно HEAD.",
  "routeReason.local": "Локально · Ollama · 0× квоты",
} as const;

export type CatalogTextKey = keyof typeof ruCatalog;
export type CatalogTexts = Record<CatalogTextKey, string>;
