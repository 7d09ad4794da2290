import { Check, Trash2 } from "lucide-react";

import type { Texts } from "../../i18n/texts";
import { Logo } from "../parts/Logo";

interface ConfirmPhaseProps {
  readonly texts: Texts;
  readonly folder: string;
  readonly removeUserData: boolean;
  readonly onRemoveUserData: (value: boolean) => void;
  readonly onCancel: () => void;
  readonly onConfirm: () => void;
}

export function ConfirmPhase(props: ConfirmPhaseProps) {
  const { texts } = props;
  return (
    <section className="screen">
      <div className="screen__body">
        <div className="uninstall-head">
          <span className="uninstall-head__logo">
            <Logo size={52} />
            <span className="uninstall-head__badge" aria-hidden="true">
              <Trash2 size={12} />
            </span>
          </span>
          <div>
            <h1 className="screen__title">{texts.uninstall.title}</h1>
            <p className="screen__subtitle">{texts.uninstall.subtitle}</p>
          </div>
        </div>
        <div className="card path-card">
          <div className="field-label">{texts.uninstall.folderLabel}</div>
          <div className="mono path-card__path" title={props.folder}>
            {props.folder}
          </div>
        </div>
        <div className="card">
          <div className="field-label">{texts.uninstall.willRemoveTitle}</div>
          <ul className="remove-list">
            {texts.uninstall.willRemoveItems.map((item) => (
              <li key={item}>
                <Check size={14} aria-hidden="true" />
                {item}
              </li>
            ))}
          </ul>
        </div>
        <label className={`danger-box${props.removeUserData ? " danger-box--checked" : ""}`}>
          <input
            type="checkbox"
            checked={props.removeUserData}
            onChange={(event) => {
              props.onRemoveUserData(event.target.checked);
            }}
          />
          <span>
            <span className="danger-box__label">{texts.uninstall.removeDataLabel}</span>
            <span className="danger-box__hint">{texts.uninstall.removeDataHint}</span>
          </span>
        </label>
      </div>
      <footer className="screen__footer">
        <button type="button" className="button" onClick={props.onCancel}>
          {texts.uninstall.cancel}
        </button>
        <button type="button" className="button button--primary" onClick={props.onConfirm}>
          <Trash2 size={16} aria-hidden="true" />
          {texts.uninstall.confirm}
        </button>
      </footer>
    </section>
  );
}
