import type { LocalTier, ModelDescriptor } from "./modelDescriptor";

type LocalRow = [
  id: string,
  name: string,
  shortLabel: string,
  ollamaTag: string,
  contextWindow: number,
  supportsReasoning: boolean,
  ramHint: string,
  tier: LocalTier,
  localFamily: string,
  tagline: string,
];

// prettier-ignore
const LOCAL_ROWS: LocalRow[] = [
  ["local-qwen3.5", "Qwen 3.5 (9B)", "Qwen 3.5", "qwen3.5:9b", 128000, true, "~6 ГБ RAM", "balanced", "qwen", "Новейший универсальный Qwen 3.5 — код, диалог и reasoning 0×"],
  ["local-qwen3-14b", "Qwen 3 (14B)", "Qwen 3 14B", "qwen3:14b", 128000, true, "~10 ГБ VRAM", "pro", "qwen", "Флагманский локальный Qwen 3 14B для сложных задач и архитектуры"],
  ["local-qwen3-light", "Qwen 3 Light (4B)", "Qwen 3 4B", "qwen3:4b", 128000, true, "~3 ГБ RAM", "light", "qwen", "Быстрая и лёгкая модель Qwen 3 для ноутбуков с 8 ГБ RAM"],
  ["local-qwen3-mini", "Qwen 3 Light (1.7B)", "Qwen 3 1.7B", "qwen3:1.7b", 64000, true, "~1.5 ГБ RAM", "light", "qwen", "Сверхлёгкий Qwen 3 — мгновенные ответы даже на CPU без GPU"],
  ["local-qwen3-coder", "Qwen 3 Coder", "Qwen 3 Coder", "qwen3-coder", 256000, true, "~18 ГБ VRAM", "pro", "qwen", "Специализированный агентный кодер нового поколения на ПК"],
  ["local-qwen-coder", "Qwen 2.5 Coder (14B)", "Qwen 2.5 Coder", "qwen2.5-coder:14b", 128000, false, "~10 ГБ VRAM", "pro", "qwen", "Проверенная модель для рефакторинга и генерации кода оффлайн"],
  ["local-llama4-scout", "Llama 4 Scout", "Llama 4 Scout", "llama4:scout", 1000000, true, "~64 ГБ RAM", "pro", "llama", "MoE-модель Meta Llama 4 с длинным контекстом для мощных станций"],
  ["local-llama3.3", "Llama 3.3 (70B)", "Llama 3.3 70B", "llama3.3:70b", 128000, false, "~42 ГБ RAM", "pro", "llama", "Крупная 70B-модель уровня облачных флагманов для 48–64 ГБ RAM"],
  ["local-llama3.1", "Llama 3.1 (8B)", "Llama 3.1 8B", "llama3.1:8b", 128000, false, "~5 ГБ RAM", "balanced", "llama", "Сбалансированная 8B-модель для повседневных задач и текста"],
  ["local-llama3.2-light", "Llama 3.2 Light (3B)", "Llama 3.2 3B", "llama3.2:3b", 128000, false, "~2.5 ГБ RAM", "light", "llama", "Компактная 3B-модель с мгновенным откликом на любом ноутбуке"],
  ["local-deepseek-r1-14b", "DeepSeek-R1 (14B)", "DeepSeek-R1 14B", "deepseek-r1:14b", 128000, true, "~10 ГБ VRAM", "pro", "deepseek", "Локальный reasoning-движок DeepSeek-R1 для алгоритмов и отладки"],
  ["local-deepseek-r1-8b", "DeepSeek-R1 (8B)", "DeepSeek-R1 8B", "deepseek-r1:8b", 128000, true, "~5.5 ГБ RAM", "balanced", "deepseek", "Доступный reasoning DeepSeek-R1 на 8B параметрах для 8–12 ГБ ОЗУ"],
  ["local-gemma3-12b", "Gemma 3 (12B)", "Gemma 3 12B", "gemma3:12b", 128000, false, "~8.5 ГБ VRAM", "balanced", "gemma", "Открытая модель Google Gemma 3 12B с отличным качеством текста и кода"],
  ["local-gemma3-light", "Gemma 3 Light (4B)", "Gemma 3 4B", "gemma3:4b", 128000, false, "~3.5 ГБ RAM", "light", "gemma", "Лёгкая и шустрая Gemma 3 4B для быстрых оффлайн-подсказок"],
  ["local-devstral", "Devstral", "Devstral", "devstral", 128000, false, "~15 ГБ VRAM", "pro", "mistral", "Агентная инженерная модель Mistral для правок в репозиториях"],
  ["local-mistral-7b", "Mistral (7B)", "Mistral 7B", "mistral:7b", 32000, false, "~4.5 ГБ RAM", "balanced", "mistral", "Быстрая классическая 7B-модель для лаконичных ответов и скриптов"],
  ["local-phi4-14b", "Phi-4 (14B)", "Phi-4 14B", "phi4:14b", 16000, true, "~9.5 ГБ VRAM", "pro", "phi", "Модель Microsoft Phi-4 14B с сильной математикой и логикой"],
  ["local-phi4-mini", "Phi-4 Mini", "Phi-4 Mini", "phi4-mini", 128000, false, "~2.5 ГБ RAM", "light", "phi", "Сверхкомпактная Phi-4 Mini с окном 128K и минимальной нагрузкой"],
];

/** The local models the program offers to download and run, in catalogue order. */
export const LOCAL_CATALOG: readonly ModelDescriptor[] = LOCAL_ROWS.map(
  ([
    id,
    name,
    shortLabel,
    ollamaTag,
    contextWindow,
    supportsReasoning,
    ramHint,
    tier,
    localFamily,
    tagline,
  ]) => ({
    id,
    name,
    shortLabel,
    vendor: "Local",
    brand: "local",
    contextWindow,
    quotaMultiplier: 0,
    supportsReasoning,
    status: "online",
    tagline,
    ollamaTag,
    ramHint,
    tier,
    localFamily,
  }),
);

export interface LocalFamily {
  id: string;
  title: string;
  subtitle: string;
}

/** The families the catalogue is grouped under, in display order. */
export const LOCAL_FAMILIES: readonly LocalFamily[] = [
  {
    id: "qwen",
    title: "Qwen (3.5 / 3 / Light / Coder)",
    subtitle: "Сильный код, рассуждения и компактные модели для ноутбуков",
  },
  {
    id: "llama",
    title: "Llama (4 / 3.3 / 3.1 / 3.2 Light)",
    subtitle: "Универсальная линейка Meta от сверхлёгкой 3B до Llama 4 Scout",
  },
  {
    id: "deepseek",
    title: "DeepSeek-R1",
    subtitle: "Глубокое локальное рассуждение, математика и отладка",
  },
  { id: "gemma", title: "Gemma 3", subtitle: "Сбалансированные и быстрые открытые модели Google" },
  {
    id: "mistral",
    title: "Mistral / Devstral",
    subtitle: "Агентный кодинг (Devstral) и быстрая классика Mistral 7B",
  },
  { id: "phi", title: "Phi-4", subtitle: "Компактные и точные модели Microsoft с сильной логикой" },
];

/** Badge labels of the local tiers. */
export const TIER_LABELS: Record<LocalTier, string> = {
  light: "Light",
  balanced: "Balanced",
  pro: "Pro",
};
