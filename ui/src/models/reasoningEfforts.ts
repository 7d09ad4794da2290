import { textGroup } from "../i18n";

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

const EFFORT_TEXT = textGroup("effort");

/** An effort whose label, short label and hint are read in the current language. */
function effort(id: ReasoningEffortId, factor: string): ReasoningEffort {
  return {
    id,
    get label() {
      return EFFORT_TEXT[id];
    },
    get short() {
      return EFFORT_TEXT[`${id}Short`];
    },
    get hint() {
      return EFFORT_TEXT[`${id}Hint`];
    },
    factor,
  };
}

const AUTO_EFFORT = effort("auto", "1x");

export const REASONING_EFFORTS: readonly ReasoningEffort[] = [
  AUTO_EFFORT,
  effort("low", "1x"),
  effort("medium", "1.25x"),
  effort("high", "1.5x"),
  effort("ultra", "2x"),
];

/** The effort with this id; an unknown id displays as the first entry ("Авто"). */
export function reasoningEffortById(id: string | null | undefined): ReasoningEffort {
  return REASONING_EFFORTS.find((effort) => effort.id === id) ?? AUTO_EFFORT;
}
