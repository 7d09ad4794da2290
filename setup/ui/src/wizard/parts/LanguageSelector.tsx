import { Check, ChevronDown } from "lucide-react";
import { useEffect, useRef, useState } from "react";

import { LANGUAGES, languageOption } from "../../i18n/languages";
import type { Language } from "../../i18n/texts";
import { Flag } from "./Flag";

interface LanguageSelectorProps {
  readonly language: Language;
  readonly onChange: (language: Language) => void;
}

/** The button with the current language and the list of all five; closes on a choice, a click outside or Escape. */
export function LanguageSelector({ language, onChange }: LanguageSelectorProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return undefined;
    const onPointer = (event: MouseEvent) => {
      if (root.current !== null && !root.current.contains(event.target as Node)) setOpen(false);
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

  const current = languageOption(language);
  return (
    <div className="language" ref={root}>
      <button
        type="button"
        className="language__button"
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => {
          setOpen((was) => !was);
        }}
      >
        <Flag language={current.code} />
        <span className="language__name">{current.name}</span>
        <ChevronDown size={14} aria-hidden="true" />
      </button>
      {open && (
        <ul className="language__list" role="listbox" aria-label={current.name}>
          {LANGUAGES.map((option) => (
            <li key={option.code} role="option" aria-selected={option.code === language}>
              <button
                type="button"
                className="language__option"
                onClick={() => {
                  onChange(option.code);
                  setOpen(false);
                }}
              >
                <Flag language={option.code} />
                <span className="language__name">{option.name}</span>
                {option.code === language && <Check size={14} aria-hidden="true" />}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
