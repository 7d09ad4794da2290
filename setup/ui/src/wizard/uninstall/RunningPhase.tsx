import type { Texts } from "../../i18n/texts";
import { Logo } from "../parts/Logo";
import { ProgressBar } from "../parts/ProgressBar";
import { uninstallStageText } from "../progress";
import type { ProgressEvent } from "../types";

interface RunningPhaseProps {
  readonly texts: Texts;
  readonly progress: ProgressEvent;
  readonly error: string | null;
  readonly onClose: () => void;
  readonly onRetry: () => void;
}

export function RunningPhase({ texts, progress, error, onClose, onRetry }: RunningPhaseProps) {
  const failed = error !== null;
  return (
    <section className="screen">
      <div className="screen__body screen__body--centred">
        <div className="card run-card">
          <div className="run-heading">
            <Logo size={46} />
            <div className="run-heading__text">
              <h1 className="screen__title">
                {failed ? texts.uninstall.errorTitle : texts.uninstall.progressTitle}
              </h1>
              <p
                className={failed ? "screen__subtitle run-card__error" : "screen__subtitle"}
                data-testid="uninstall-stage"
                role={failed ? "alert" : undefined}
              >
                {failed ? error : uninstallStageText(texts, progress.stage)}
              </p>
            </div>
            {!failed && <span className="mono run-heading__percent">{`${progress.percent}%`}</span>}
          </div>
          {failed ? (
            <div className="button-row">
              <button type="button" className="button" onClick={onClose}>
                {texts.uninstall.close}
              </button>
              <button type="button" className="button button--primary" onClick={onRetry}>
                {texts.uninstall.retry}
              </button>
            </div>
          ) : (
            <ProgressBar width={progress.percent} />
          )}
        </div>
      </div>
    </section>
  );
}
