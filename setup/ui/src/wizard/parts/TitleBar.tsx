import { Minus, Square, X } from "lucide-react";
import type { MouseEvent } from "react";

import type { Language } from "../../i18n/texts";
import { LanguageSelector } from "./LanguageSelector";
import { Logo } from "./Logo";

interface TitleBarProps {
  readonly badge: string;
  readonly language: Language;
  readonly closeDisabled: boolean;
  readonly onLanguage: (language: Language) => void;
  readonly onDrag: () => void;
  readonly onMinimize: () => void;
  readonly onMaximize: () => void;
  readonly onClose: () => void;
}

/** The wizard's own title bar: the whole bar drags the window, except its controls. */
export function TitleBar(props: TitleBarProps) {
  const startDrag = (event: MouseEvent<HTMLElement>) => {
    if (event.button !== 0) return;
    if ((event.target as Element).closest("button, ul") !== null) return;
    props.onDrag();
  };
  return (
    <header className="title-bar" onMouseDown={startDrag}>
      <div className="title-bar__brand">
        <Logo size={22} />
        <span className="title-bar__badge">{props.badge}</span>
        <span className="title-bar__dot" aria-hidden="true" />
      </div>
      <div className="title-bar__controls">
        <LanguageSelector language={props.language} onChange={props.onLanguage} />
        <span className="title-bar__separator" aria-hidden="true" />
        <button
          type="button"
          className="title-bar__button"
          aria-label="Minimize"
          onClick={props.onMinimize}
        >
          <Minus size={14} />
        </button>
        <button
          type="button"
          className="title-bar__button"
          aria-label="Maximize"
          onClick={props.onMaximize}
        >
          <Square size={12} />
        </button>
        <button
          type="button"
          className="title-bar__button title-bar__button--close"
          aria-label="Close"
          disabled={props.closeDisabled}
          onClick={props.onClose}
        >
          <X size={14} />
        </button>
      </div>
    </header>
  );
}
