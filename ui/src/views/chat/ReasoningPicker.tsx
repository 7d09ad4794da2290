import { Brain, Check, ChevronDown } from "lucide-react";
import type { ReactElement } from "react";

import { REASONING_EFFORTS, reasoningEffortById } from "../../models/reasoningEfforts";
import { CHAT_TEXT } from "./chatTexts";

/** The composer's reasoning button: glyph and the effort's label (short when compact). */
export function ReasoningButton({
  effortId,
  compact,
  expanded,
  onPress,
}: {
  effortId: string;
  compact: boolean;
  expanded: boolean;
  onPress: (button: HTMLButtonElement) => void;
}): ReactElement {
  const effort = reasoningEffortById(effortId);
  return (
    <button
      type="button"
      className="zv-composer__pill"
      title={CHAT_TEXT.reasoningTitle}
      data-testid="reasoning-button"
      aria-expanded={expanded}
      onClick={(event) => {
        onPress(event.currentTarget);
      }}
    >
      <Brain size={14} />
      <span className="zv-composer__pill-label">{compact ? effort.short : effort.label}</span>
      <ChevronDown size={13} className="zv-composer__chevron" />
    </button>
  );
}

/** The reasoning popover: one row per effort with its factor and hint. */
export function ReasoningPopover({
  effortId,
  onSelect,
}: {
  effortId: string;
  onSelect: (effortId: string) => void;
}): ReactElement {
  const selected = reasoningEffortById(effortId).id;
  return (
    <div className="zv-popover__body">
      <h3 className="zv-popover__header">{CHAT_TEXT.reasoningHeader}</h3>
      <div className="zv-popover__list" role="listbox" aria-label={CHAT_TEXT.reasoningHeader}>
        {REASONING_EFFORTS.map((effort) => (
          <button
            key={effort.id}
            type="button"
            role="option"
            aria-selected={effort.id === selected}
            className={`zv-popover__row zv-popover__row--tall${effort.id === selected ? " is-selected" : ""}`}
            onClick={() => {
              onSelect(effort.id);
            }}
          >
            <span className="zv-popover__text">
              <span className="zv-popover__name">
                {effort.label} <span className="zv-popover__factor">{effort.factor}</span>
              </span>
              <span className="zv-popover__hint">{effort.hint}</span>
            </span>
            <span className="zv-popover__check">
              {effort.id === selected && <Check size={14} />}
            </span>
          </button>
        ))}
      </div>
    </div>
  );
}
