import type { ModelDescriptor } from "./modelDescriptor";

type CloudRow = [
  id: string,
  name: string,
  shortLabel: string,
  vendor: string,
  brand: string,
  contextWindow: number,
  quotaMultiplier: number,
  supportsReasoning: boolean,
  tagline: string,
];

// prettier-ignore
const AUTO_ROW: CloudRow = ["auto", "Smart Auto", "Авто", "Zelvorant", "router", 2000000, 1, true, "Умный роутер подбирает оптимальную модель под задачу"];

// prettier-ignore
const CLOUD_ROWS: CloudRow[] = [
  AUTO_ROW,
  ["claude-5.5", "Claude Opus 5.5", "Opus 5.5", "Anthropic", "anthropic", 1000000, 10, true, "Флагман Anthropic для сложной архитектуры и автономного кода"],
  ["claude-sonnet-5.5", "Claude Sonnet 5.5", "Sonnet 5.5", "Anthropic", "anthropic", 1000000, 5, true, "Идеальный баланс скорости и точности для ежедневной разработки"],
  ["claude-haiku-5.5", "Claude Haiku 5.5", "Haiku 5.5", "Anthropic", "anthropic", 1000000, 3, false, "Мгновенный движок Anthropic для быстрых правок и тестов"],
  ["claude-fable-5.2", "Claude Fable 5.2", "Fable 5.2", "Anthropic", "anthropic", 1000000, 40, true, "Максимальная глубина анализа для масштабных рефакторингов"],
  ["gpt-6.2-astra", "GPT 6.2 Astra", "GPT 6.2 Astra", "OpenAI", "openai", 1050000, 15, true, "Флагман OpenAI для системного проектирования и reasoning"],
  ["gpt-6.2-sol", "GPT 6.2 Sol", "GPT 6.2 Sol", "OpenAI", "openai", 1050000, 8, true, "Быстрый и уверенный универсал OpenAI для UI и бэкенда"],
  ["gpt-6.1-sol", "GPT 6.1 Sol", "GPT 6.1 Sol", "OpenAI", "openai", 1050000, 2, true, "Экономная модель OpenAI с поддержкой рассуждений"],
  ["gpt-6.1-terra", "GPT 6.1 Terra", "GPT 6.1 Terra", "OpenAI", "openai", 1050000, 3, true, "Стабильная рабочая модель для длинных инженерных сессий"],
  ["gpt-6-astra", "GPT 6 Astra", "GPT 6 Astra", "OpenAI", "openai", 1050000, 5, true, "Проверенный reasoning-движок OpenAI"],
  ["gpt-6-sol", "GPT 6 Sol", "GPT 6 Sol", "OpenAI", "openai", 1050000, 2, true, "Лёгкая модель для мгновенного кода и пояснений"],
  ["gpt-6-luna", "GPT 6 Luna", "GPT 6 Luna", "OpenAI", "openai", 1050000, 2, true, "Сверхбыстрые итерации и компактный расход квоты"],
  ["gemini-3.8-flash", "Gemini 3.8 Flash", "Gemini 3.8", "Google", "google", 1048576, 2, true, "Окно 1M+ токенов от Google для анализа целых репозиториев"],
  ["grok-4.7", "Grok 4.7", "Grok 4.7", "xAI", "xai", 500000, 3, true, "Смелый и прямой анализ кода и системной архитектуры от xAI"],
  ["deepseek-r2", "DeepSeek V4.1 Flash", "DeepSeek V4.1", "DeepSeek", "deepseek", 1048576, 1, true, "Алгоритмический reasoning и отладка с расходом 1x"],
  ["glm-5.3-flash", "GLM 5.3 Flash", "GLM 5.3", "Zhipu", "zhipu", 200000, 1, true, "Быстрая и экономная модель Zhipu AI"],
  ["kimi-k3.1-pro", "Kimi K3.1 Pro", "Kimi K3.1", "Moonshot", "moonshot", 262144, 5, true, "Сильный агентный кодинг и длинный контекст от Moonshot"],
  ["hunyuan-4-preview", "Hunyuan 4 Preview", "Hunyuan 4", "Tencent", "tencent", 1000000, 2, true, "Контекст 1M токенов и быстрая генерация от Tencent"],
];

function descriptor([
  id,
  name,
  shortLabel,
  vendor,
  brand,
  contextWindow,
  quotaMultiplier,
  supportsReasoning,
  tagline,
]: CloudRow): ModelDescriptor {
  return {
    id,
    name,
    shortLabel,
    vendor,
    brand,
    contextWindow,
    quotaMultiplier,
    supportsReasoning,
    status: "online",
    tagline,
  };
}

/** The cloud models the program ships with, the "auto" router first. */
export const CLOUD_MODELS: readonly ModelDescriptor[] = CLOUD_ROWS.map(descriptor);

/** The router entry; the program always shows its own, never the gateway's. */
export const AUTO_MODEL: ModelDescriptor = descriptor(AUTO_ROW);
