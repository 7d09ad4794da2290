import { ChevronDown, CircleCheck, Circle } from "lucide-react";
import { useState, type ReactElement } from "react";

import type { PlanStep } from "../../agent";
import { DECK_TEXT } from "./deckTexts";

/** The session's plan: done / all in the header, each item ticked or not by a press. */
export function PlanPanel({
  plan,
  onToggle,
}: {
  plan: readonly PlanStep[];
  onToggle: (itemId: string) => void;
}): ReactElement {
  const [open, setOpen] = useState(true);
  const done = plan.filter((item) => item.done).length;
  return (
    <section className="zv-plan-panel" data-testid="plan-panel">
      <button
        type="button"
        className="zv-plan-panel__head"
        aria-expanded={open}
        onClick={() => {
          setOpen(!open);
        }}
      >
        <span className="zv-plan-panel__title">{DECK_TEXT.planTitle}</span>
        <span className="zv-plan-panel__count">
          {done}/{plan.length}
        </span>
        <ChevronDown
          size={14}
          aria-hidden="true"
          className={
            open
              ? "zv-plan-panel__chevron"
              : "zv-plan-panel__chevron zv-plan-panel__chevron--closed"
          }
        />
      </button>
      {open && (
        <ul className="zv-plan-panel__items">
          {plan.map((item) => (
            <li key={item.id}>
              <button
                type="button"
                className={item.done ? "zv-plan-item zv-plan-item--done" : "zv-plan-item"}
                aria-pressed={item.done}
                onClick={() => {
                  onToggle(item.id);
                }}
              >
                {item.done ? (
                  <CircleCheck size={15} aria-hidden="true" className="zv-plan-item__check" />
                ) : (
                  <Circle size={15} aria-hidden="true" className="zv-plan-item__circle" />
                )}
                <span className="zv-plan-item__title">{item.title}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
