import { Check, ChevronDown } from "lucide-react";
import { useEffect, useId, useRef, useState, type CSSProperties } from "react";

import { Flag } from "./Flag";
import { useI18n } from "./I18nProvider";
import { LOCALES, type Locale } from "./locales";
import "./languagePicker.css";

export interface LanguagePickerProps {
  /** The small form (148 px) of the sign-in screen and dialog. */
  compact?: boolean;
  /** Fills its slot instead of a fixed width. */
  fullWidth?: boolean;
  /** Which edge of its slot the picker and its list keep to. */
  align?: "left" | "right";
}

/** A button with the current language that opens the list of the five languages. */
export function LanguagePicker({
  compact = false,
  fullWidth = false,
  align = "right",
}: LanguagePickerProps) {
  const { locale, setLocale, t } = useI18n();
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const listId = useId();
  const current = LOCALES.find((entry) => entry.code === locale) ?? LOCALES[0];

  useEffect(() => {
    if (!open) return;
    const onPointer = (event: MouseEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpen(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") setOpen(false);
    };
    document.addEventListener("mousedown", onPointer);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("mousedown", onPointer);
      document.removeEventListener("keydown", onKey);
    };
  }, [open]);

  const choose = (code: Locale) => {
    setLocale(code);
    setOpen(false);
  };

  const width: CSSProperties = { width: fullWidth ? "100%" : compact ? 148 : 168 };
  return (
    <div
      ref={root}
      className={`zv-lang zv-lang--${align}${compact ? " zv-lang--compact" : ""}`}
      style={width}
      data-testid="language-picker"
    >
      <button
        type="button"
        className="zv-lang__button"
        aria-label={t("settings.appearance.language")}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        onClick={() => {
          setOpen((value) => !value);
        }}
      >
        <Flag locale={current.code} />
        <span className="zv-lang__label">{current.label}</span>
        <ChevronDown className="zv-lang__chevron" size={14} aria-hidden="true" />
      </button>
      {open && (
        <ul
          id={listId}
          role="listbox"
          className="zv-lang__list"
          aria-label={t("settings.appearance.language")}
        >
          {LOCALES.map((entry) => {
            const selected = entry.code === locale;
            return (
              <li
                key={entry.code}
                role="option"
                aria-selected={selected}
                className={
                  selected ? "zv-lang__option zv-lang__option--current" : "zv-lang__option"
                }
                data-locale={entry.code}
                tabIndex={-1}
                onClick={() => {
                  choose(entry.code);
                }}
                onKeyDown={(event) => {
                  if (event.key === "Enter" || event.key === " ") {
                    event.preventDefault();
                    choose(entry.code);
                  }
                }}
              >
                <Flag locale={entry.code} />
                <span className="zv-lang__label">{entry.label}</span>
                {selected && <Check className="zv-lang__check" size={14} aria-hidden="true" />}
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
