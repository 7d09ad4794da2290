import { useEffect, useRef, useSyncExternalStore, type ReactElement } from "react";

import { useAppStore } from "./AppStoreContext";
import { useDismiss } from "./useDismiss";
import "./questionDialog.css";

/** The open question, if any: a modal with its answers; Esc gives the cancel answer and the focus back. */
export function QuestionDialog(): ReactElement | null {
  const store = useAppStore();
  const question = useSyncExternalStore(store.questions.subscribe, store.questions.current);
  const primaryRef = useRef<HTMLButtonElement>(null);
  const dialogRef = useRef<HTMLDivElement>(null);
  // Declared before the focus move below, so the opener is what held the focus before.
  useDismiss(
    question !== null,
    () => {
      if (question) store.questions.answer(question.cancelId);
    },
    dialogRef,
    { outsidePress: false },
  );
  useEffect(() => {
    primaryRef.current?.focus();
  }, [question]);
  if (question === null) return null;
  return (
    <div className="zv-question__backdrop" data-testid="question">
      <div
        className="zv-question"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby="zv-question-title"
        aria-describedby="zv-question-text"
        ref={dialogRef}
      >
        <h2 id="zv-question-title" className="zv-question__title">
          {question.title}
        </h2>
        <p id="zv-question-text" className="zv-question__text">
          {question.text}
        </p>
        <div className="zv-question__choices">
          {question.choices.map((choice) => (
            <button
              key={choice.id}
              type="button"
              ref={choice.primary ? primaryRef : undefined}
              className={`zv-question__choice${choice.primary ? " zv-question__choice--primary" : ""}`}
              onClick={() => {
                store.questions.answer(choice.id);
              }}
            >
              {choice.label}
            </button>
          ))}
        </div>
      </div>
    </div>
  );
}
