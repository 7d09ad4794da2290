import { ShieldCheck } from "lucide-react";

import type { Texts } from "../../i18n/texts";
import { CheckMark } from "../parts/CheckMark";

interface DonePhaseProps {
  readonly texts: Texts;
  readonly removedUserData: boolean;
  readonly localDataPath: string;
  readonly onClose: () => void;
}

export function DonePhase({ texts, removedUserData, localDataPath, onClose }: DonePhaseProps) {
  return (
    <section className="screen">
      <div className="screen__body screen__body--centred">
        <CheckMark />
        <h1 className="screen__title">{texts.uninstall.doneTitle}</h1>
        <p className="screen__subtitle">
          {removedUserData ? texts.uninstall.doneSubtitleRemoved : texts.uninstall.doneSubtitleKept}
        </p>
        {!removedUserData && (
          <p className="pill mono">
            <ShieldCheck size={14} aria-hidden="true" />
            {localDataPath}
          </p>
        )}
        <div className="button-row">
          <button type="button" className="button button--primary" onClick={onClose}>
            {texts.uninstall.close}
          </button>
        </div>
      </div>
    </section>
  );
}
