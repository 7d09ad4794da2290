export type ReasoningEffortId = "auto" | "low" | "medium" | "high" | "ultra";

export interface ReasoningEffort {
  /** Sent on the wire as `reasoning_effort` and kept in the session. */
  id: ReasoningEffortId;
  label: string;
  short: string;
  hint: string;
  /** Display text only. */
  factor: string;
}

const AUTO_EFFORT: ReasoningEffort = {
  id: "auto",
  label: "Авто",
  short: "Авто",
  hint: "Адаптивный баланс скорости и глубины",
  factor: "1x",
};

export const REASONING_EFFORTS: readonly ReasoningEffort[] = [
  AUTO_EFFORT,
  {
    id: "low",
    label: "Низкий",
    short: "Низк.",
    hint: "Мгновенные ответы без лишних шагов",
    factor: "1x",
  },
  {
    id: "medium",
    label: "Средний",
    short: "Средн.",
    hint: "Структурированный анализ задачи",
    factor: "1.25x",
  },
  {
    id: "high",
    label: "Высокий",
    short: "Высок.",
    hint: "Глубокое проектирование и проверка крайних случаев",
    factor: "1.5x",
  },
  {
    id: "ultra",
    label: "Ультра",
    short: "Ультра",
    hint: "Максимальные рассуждения для сложной архитектуры",
    factor: "2x",
  },
];

/** The effort with this id; an unknown id displays as the first entry ("Авто"). */
export function reasoningEffortById(id: string | null | undefined): ReasoningEffort {
  return REASONING_EFFORTS.find((effort) => effort.id === id) ?? AUTO_EFFORT;
}
