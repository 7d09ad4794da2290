import { Check, ChevronDown, Circle, ListChecks, LoaderCircle } from "lucide-react";
import { memo, useState, type ReactElement } from "react";

import type { PlanStep } from "../../agent/planSteps";
import { useI18n } from "../../i18n";

/** A step as a reply or a stored plan may hold it; older stored steps may lack a status. */
export type ShownPlanStep = Omit<PlanStep, "status"> & { status?: PlanStep["status"] };

/** A step counts as done when its status says so, or, without a status, when it is ticked. */
export function stepIsDone(step: ShownPlanStep): boolean {
  return step.status === undefined ? step.done : step.status === "done";
}

/** The progress bar's width in percent: the done share, at least 12% while streaming. */
export function planProgress(done: number, total: number, streaming: boolean): number {
  const share = total === 0 ? 0 : (done / total) * 100;
  return streaming ? Math.max(12, share) : share;
}

function StepGlyph({ step }: { step: ShownPlanStep }): ReactElement {
  if (step.status === "in_progress")
    return <LoaderCircle size={14} className="zv-chat-spin zv-plan__glyph" />;
  if (stepIsDone(step)) return <Check size={14} className="zv-plan__glyph zv-chat-ok" />;
  return <Circle size={13} className="zv-plan__glyph zv-chat-muted" />;
}

/** One step of the list; a step whose state did not change is not drawn again while the reply streams. */
const PlanStepRow = memo(
  function PlanStepRow({ step }: { step: ShownPlanStep }): ReactElement {
    return (
      <li
        className={`zv-plan__step zv-plan__step--${step.status === "in_progress" ? "active" : stepIsDone(step) ? "done" : "pending"}`}
      >
        <StepGlyph step={step} />
        <span>{step.title}</span>
      </li>
    );
  },
  (before, after) =>
    before.step.title === after.step.title &&
    before.step.status === after.step.status &&
    stepIsDone(before.step) === stepIsDone(after.step),
);

/** The agent's plan in a reply: a foldable checklist with a progress bar. */
export function PlanCard({
  steps,
  streaming,
  compact,
}: {
  steps: readonly ShownPlanStep[];
  streaming: boolean;
  compact: boolean;
}): ReactElement {
  const { t } = useI18n();
  const [open, setOpen] = useState(true);
  const done = steps.filter(stepIsDone).length;
  const allDone = done === steps.length;
  return (
    <div className="zv-plan" data-testid="plan-card">
      <button
        type="button"
        className="zv-plan__header"
        aria-expanded={open}
        onClick={() => {
          setOpen((current) => !current);
        }}
      >
        {streaming ? (
          <LoaderCircle size={14} className="zv-chat-spin" />
        ) : (
          <ListChecks size={14} className={allDone ? "zv-chat-ok" : undefined} />
        )}
        <span className="zv-plan__title">{t("agent.planTitle")}</span>
        <span
          className={`zv-chat-chip${allDone && !streaming ? " zv-chat-chip--ok" : ""}`}
          data-testid="plan-count"
        >
          {done}/{steps.length}
        </span>
        {!compact && (streaming || allDone) && (
          <span className="zv-plan__status">
            {streaming ? t("agent.planRunning") : t("agent.planDone")}
          </span>
        )}
        <ChevronDown size={14} className={`zv-plan__chevron${open ? " is-open" : ""}`} />
      </button>
      <div className="zv-plan__track">
        <div
          className={`zv-plan__bar${allDone ? " is-complete" : ""}`}
          style={{ width: `${planProgress(done, steps.length, streaming)}%` }}
        />
      </div>
      {open && (
        <ol className="zv-plan__steps">
          {steps.map((step) => (
            <PlanStepRow key={step.id} step={step} />
          ))}
        </ol>
      )}
    </div>
  );
}
