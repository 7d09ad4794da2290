import { ListChecks, MessageCircleQuestion, Zap, type LucideIcon } from "lucide-react";

import type { TextKey } from "../../i18n";
import type { Freedom } from "../../shell/sessions";

export interface AutonomyMode {
  id: Freedom;
  label: TextKey;
  hint: TextKey;
  Icon: LucideIcon;
}

/** The autonomy modes in the order of the popover. */
export const AUTONOMY_MODES: readonly AutonomyMode[] = [
  {
    id: "ask",
    label: "autonomy.ask.label",
    hint: "autonomy.ask.hint",
    Icon: MessageCircleQuestion,
  },
  { id: "auto", label: "autonomy.auto.label", hint: "autonomy.auto.hint", Icon: Zap },
  { id: "plan", label: "autonomy.plan.label", hint: "autonomy.plan.hint", Icon: ListChecks },
];

/** The mode of a session; anything unknown reads as "ask". */
export function autonomyMode(freedom: string): AutonomyMode {
  return AUTONOMY_MODES.find((mode) => mode.id === freedom) ?? (AUTONOMY_MODES[0] as AutonomyMode);
}
