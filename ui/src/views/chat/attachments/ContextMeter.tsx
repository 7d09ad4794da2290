import { useMemo, type ReactElement } from "react";

import { BUDGET_WARNING_SHARE, estimateTokens } from "../../../agent/attachedContext";
import { useI18n } from "../../../i18n";

export interface ContextMeterProps {
  /** Characters the next turn sends: system prompt with attachments and map, history, draft. */
  chars: number;
  /** Characters of attached file text in it, and the budget they count against. */
  attachedChars: number;
  budget: number;
}

/**
 * Whether the attachments are near their budget (at 90 % or more), when the meter turns amber.
 *
 * @example isNearBudget(90_000, 100_000) // true
 */
export function isNearBudget(attachedChars: number, budget: number): boolean {
  return budget > 0 && attachedChars >= budget * BUDGET_WARNING_SHARE;
}

/** The size of the next turn in characters and estimated tokens (characters / 4). */
export function ContextMeter({ chars, attachedChars, budget }: ContextMeterProps): ReactElement {
  const { t, locale } = useI18n();
  // Made once per language: a formatter is costly to make, and the meter is drawn on every key.
  const format = useMemo(() => new Intl.NumberFormat(locale), [locale]);
  const fill = (text: string) =>
    text
      .replace("{chars}", format.format(chars))
      .replace("{tokens}", format.format(estimateTokens(chars)))
      .replace("{used}", format.format(attachedChars))
      .replace("{budget}", format.format(budget));
  const near = isNearBudget(attachedChars, budget);
  return (
    <span
      className={`zv-attach__meter${near ? " zv-attach__meter--near" : ""}`}
      title={fill(t("attach.meterTitle"))}
      data-testid="context-meter"
      data-near={near ? "true" : "false"}
      data-chars={chars}
    >
      {fill(t("attach.meter"))}
    </span>
  );
}
