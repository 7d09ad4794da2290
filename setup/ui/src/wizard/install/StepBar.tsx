import { Check } from "lucide-react";
import { Fragment } from "react";

import type { InstallStep } from "../state";

interface StepBarProps {
  readonly labels: readonly [string, string, string, string];
  readonly step: InstallStep;
}

/** The four step labels with their circles; passed steps are ticked and their lines filled. */
export function StepBar({ labels, step }: StepBarProps) {
  return (
    <ol className="step-bar">
      {labels.map((label, index) => {
        const number = index + 1;
        const state = number < step ? "passed" : number === step ? "current" : "later";
        return (
          <Fragment key={number}>
            {index > 0 && (
              <li
                className={`step-bar__line${number <= step ? " step-bar__line--filled" : ""}`}
                aria-hidden="true"
              />
            )}
            <li
              className={`step-bar__step step-bar__step--${state}`}
              aria-current={state === "current" ? "step" : undefined}
            >
              <span className="step-bar__circle">
                {state === "passed" ? <Check size={12} /> : number}
              </span>
              <span className="step-bar__label">{label}</span>
            </li>
          </Fragment>
        );
      })}
    </ol>
  );
}
