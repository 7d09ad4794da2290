import { Check, ChevronDown } from "lucide-react";
import { useEffect, useId, useRef, useState, type CSSProperties, type KeyboardEvent } from "react";

import { useDismiss } from "../shell/useDismiss";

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
  const [active, setActive] = useState(0);
  const root = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLUListElement>(null);
  const typed = useRef({ text: "", at: 0 });
  const listId = useId();
  const currentIndex = Math.max(
    0,
    LOCALES.findIndex((entry) => entry.code === locale),
  );
  const current = LOCALES[currentIndex] ?? LOCALES[0];

  useDismiss(
    open,
    () => {
      setOpen(false);
    },
    root,
  );

  useEffect(() => {
    if (open) list.current?.focus();
  }, [open]);

  const openList = () => {
    setActive(currentIndex);
    setOpen(true);
  };

  const choose = (code: Locale) => {
    setLocale(code);
    setOpen(false);
    button.current?.focus();
  };

  const onListKey = (event: KeyboardEvent<HTMLUListElement>) => {
    const last = LOCALES.length - 1;
    const move = (index: number) => {
      event.preventDefault();
      setActive(index);
    };
    switch (event.key) {
      case "ArrowDown":
        move(Math.min(last, active + 1));
        return;
      case "ArrowUp":
        move(Math.max(0, active - 1));
        return;
      case "Home":
        move(0);
        return;
      case "End":
        move(last);
        return;
      case "Enter":
      case " ": {
        event.preventDefault();
        const entry = LOCALES[active];
        if (entry) choose(entry.code);
        return;
      }
      case "Tab":
        setOpen(false);
        return;
    }
    if (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey) {
      // Type-ahead: the letters typed within a second pick the first label that starts with them.
      const now = Date.now();
      const text = (now - typed.current.at < 1000 ? typed.current.text : "") + event.key;
      typed.current = { text, at: now };
      const wanted = text.toLocaleLowerCase();
      const found = LOCALES.findIndex(
        (entry) =>
          entry.label.toLocaleLowerCase().startsWith(wanted) || entry.code.startsWith(wanted),
      );
      if (found >= 0) move(found);
    }
  };

  const width: CSSProperties = { width: fullWidth ? "100%" : compact ? 148 : 168 };
  const optionId = (code: string) => `${listId}-${code}`;
  return (
    <div
      ref={root}
      className={`zv-lang zv-lang--${align}${compact ? " zv-lang--compact" : ""}`}
      style={width}
      data-testid="language-picker"
    >
      <button
        ref={button}
        type="button"
        className="zv-lang__button"
        aria-label={t("settings.appearance.language")}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        onClick={() => {
          if (open) setOpen(false);
          else openList();
        }}
        onKeyDown={(event) => {
          if (!open && (event.key === "ArrowDown" || event.key === "ArrowUp")) {
            event.preventDefault();
            openList();
          }
        }}
      >
        <Flag locale={current.code} />
        <span className="zv-lang__label" lang={current.code}>
          {current.label}
        </span>
        <ChevronDown className="zv-lang__chevron" size={14} aria-hidden="true" />
      </button>
      {open && (
        <ul
          ref={list}
          id={listId}
          role="listbox"
          tabIndex={-1}
          className="zv-lang__list"
          aria-label={t("settings.appearance.language")}
          aria-activedescendant={optionId(LOCALES[active]?.code ?? locale)}
          onKeyDown={onListKey}
        >
          {LOCALES.map((entry, index) => {
            const selected = entry.code === locale;
            const classes = ["zv-lang__option"];
            if (selected) classes.push("zv-lang__option--current");
            if (index === active) classes.push("zv-lang__option--active");
            return (
              <li
                key={entry.code}
                id={optionId(entry.code)}
                role="option"
                aria-selected={selected}
                className={classes.join(" ")}
                data-locale={entry.code}
                onMouseEnter={() => {
                  setActive(index);
                }}
                onClick={() => {
                  choose(entry.code);
                }}
              >
                <Flag locale={entry.code} />
                <span className="zv-lang__label" lang={entry.code}>
                  {entry.label}
                </span>
                {selected && <Check className="zv-lang__check" size={14} aria-hidden="true" />}
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
