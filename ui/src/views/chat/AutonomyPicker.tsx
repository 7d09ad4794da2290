import { Check, ChevronDown } from "lucide-react";
import type { ReactElement } from "react";

import { useI18n } from "../../i18n";
import type { Freedom } from "../../shell/sessions";
import { AUTONOMY_MODES, autonomyMode } from "./autonomyModes";

/** The composer's autonomy button, tinted by the mode, its hint as the title. */
export function AutonomyButton({
  freedom,
  expanded,
  onPress,
}: {
  freedom: string;
  expanded: boolean;
  onPress: (button: HTMLButtonElement) => void;
}): ReactElement {
  const { t } = useI18n();
  const mode = autonomyMode(freedom);
  return (
    <button
      type="button"
      className={`zv-composer__pill zv-autonomy zv-autonomy--${mode.id}`}
      title={t(mode.hint)}
      data-testid="autonomy-button"
      aria-expanded={expanded}
      onClick={(event) => {
        onPress(event.currentTarget);
      }}
    >
      <mode.Icon size={14} />
      <span className="zv-composer__pill-label">{t(mode.label)}</span>
      <ChevronDown size={13} className="zv-composer__chevron" />
    </button>
  );
}

/** The autonomy popover: one row per mode with glyph, label and hint. */
export function AutonomyPopover({
  freedom,
  onSelect,
}: {
  freedom: string;
  onSelect: (freedom: Freedom) => void;
}): ReactElement {
  const { t } = useI18n();
  const current = autonomyMode(freedom).id;
  return (
    <div className="zv-popover__body">
      <h3 className="zv-popover__header">{t("autonomy.header")}</h3>
      <div className="zv-popover__list" role="listbox" aria-label={t("autonomy.header")}>
        {AUTONOMY_MODES.map((mode) => (
          <button
            key={mode.id}
            type="button"
            role="option"
            aria-selected={mode.id === current}
            className={`zv-popover__row zv-popover__row--tall zv-autonomy--${mode.id}${mode.id === current ? " is-selected" : ""}`}
            onClick={() => {
              onSelect(mode.id);
            }}
          >
            <mode.Icon size={16} className="zv-popover__mode-glyph" />
            <span className="zv-popover__text">
              <span className="zv-popover__name">{t(mode.label)}</span>
              <span className="zv-popover__hint">{t(mode.hint)}</span>
            </span>
            <span className="zv-popover__check">{mode.id === current && <Check size={14} />}</span>
          </button>
        ))}
      </div>
    </div>
  );
}
