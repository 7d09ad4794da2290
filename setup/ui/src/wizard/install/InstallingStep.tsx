import { Check, TriangleAlert } from "lucide-react";

import type { Texts } from "../../i18n/texts";
import { ProgressBar } from "../parts/ProgressBar";
import {
  CHECKLIST_STAGES,
  checklistIndex,
  installBarWidth,
  installStageText,
  tileState,
} from "../progress";
import type { ProgressEvent } from "../types";
import { KeyAnimation } from "./KeyAnimation";

interface InstallingStepProps {
  readonly texts: Texts;
  readonly progress: ProgressEvent;
  readonly error: string | null;
  readonly onBack: () => void;
  readonly onRetry: () => void;
}

export function InstallingStep({ texts, progress, error, onBack, onRetry }: InstallingStepProps) {
  const failed = error !== null;
  const current = checklistIndex(progress.stage);
  return (
    <section className="screen">
      <div className="screen__body screen__body--centred">
        <KeyAnimation stopped={failed} />
        <div className="run-heading">
          <div>
            <h1 className="screen__title">
              {failed ? texts.installing.errorTitle : texts.installing.title}
            </h1>
            <p className="screen__subtitle" data-testid="install-stage">
              {failed ? texts.installing.subtitle : installStageText(texts, progress.stage)}
            </p>
          </div>
          {!failed && <span className="mono run-heading__percent">{`${progress.percent}%`}</span>}
        </div>
        <ProgressBar
          width={installBarWidth(progress.percent)}
          failed={failed}
          sheen={!failed && progress.percent < 100}
        />
        {!failed && (
          <ul className="checklist">
            {CHECKLIST_STAGES.map((stage, index) => {
              const state = tileState(index, current);
              return (
                <li
                  key={stage}
                  className={`checklist__tile checklist__tile--${state}`}
                  data-state={state}
                >
                  <span className="checklist__mark" aria-hidden="true">
                    {state === "done" ? <Check size={14} /> : <span className="checklist__dot" />}
                  </span>
                  {texts.installing.stages[stage]}
                </li>
              );
            })}
          </ul>
        )}
        {failed && (
          <div className="alert" role="alert">
            <TriangleAlert size={18} aria-hidden="true" />
            <p className="alert__message">{error}</p>
            <div className="alert__buttons">
              <button type="button" className="button" onClick={onBack}>
                {texts.installing.back}
              </button>
              <button type="button" className="button button--primary" onClick={onRetry}>
                {texts.installing.retry}
              </button>
            </div>
          </div>
        )}
      </div>
    </section>
  );
}
