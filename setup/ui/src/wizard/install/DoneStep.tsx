import { Play, TriangleAlert } from "lucide-react";
import { useEffect, useRef } from "react";

import type { Texts } from "../../i18n/texts";
import { CheckMark } from "../parts/CheckMark";

interface DoneStepProps {
  readonly texts: Texts;
  readonly installedTo: string;
  /** Launch after install was ticked: the Launch button takes the focus (nothing starts by itself). */
  readonly focusLaunch: boolean;
  readonly launchError: string | null;
  readonly onClose: () => void;
  readonly onLaunch: () => void;
}

export function DoneStep(props: DoneStepProps) {
  const { texts } = props;
  const launch = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (props.focusLaunch) launch.current?.focus();
  }, [props.focusLaunch]);
  return (
    <section className="screen">
      <div className="screen__body screen__body--centred">
        <CheckMark />
        <h1 className="screen__title">{texts.complete.title}</h1>
        <p className="screen__subtitle">{texts.complete.subtitle}</p>
        <div className="card path-card">
          <div className="field-label">{texts.complete.installedTo}</div>
          <div className="mono path-card__path" title={props.installedTo}>
            {props.installedTo}
          </div>
        </div>
        {props.launchError !== null && (
          <div className="alert" role="alert">
            <TriangleAlert size={18} aria-hidden="true" />
            <p className="alert__message">{props.launchError}</p>
          </div>
        )}
        <div className="button-row">
          <button type="button" className="button" onClick={props.onClose}>
            {texts.complete.close}
          </button>
          <button
            type="button"
            className="button button--primary"
            ref={launch}
            onClick={props.onLaunch}
          >
            <Play size={16} aria-hidden="true" />
            {texts.complete.launch}
          </button>
        </div>
      </div>
    </section>
  );
}
