import { Trash2 } from "lucide-react";
import { useEffect, useRef, useState } from "react";

import { useI18n } from "../../../i18n";
import { useDismiss } from "../../../shell/useDismiss";
import { fillTemplate } from "./pullFiguresText";

export interface DeleteModelButtonProps {
  /** The installed model's name, as the runtime lists it. */
  name: string;
  onDelete: (name: string) => Promise<void>;
}

/** "Удалить", asking once more, in place, before the model's files go. */
export function DeleteModelButton({ name, onDelete }: DeleteModelButtonProps) {
  const { t } = useI18n();
  const [asking, setAsking] = useState(false);
  const [busy, setBusy] = useState(false);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const confirmRef = useRef<HTMLDivElement>(null);
  // A question answered "no" (or left with Escape) gives the focus back to "Удалить".
  const refocus = useRef(false);
  const cancel = () => {
    refocus.current = true;
    setAsking(false);
  };
  useDismiss(asking && !busy, cancel, confirmRef, { outsidePress: false });
  useEffect(() => {
    if (asking || !refocus.current) return;
    refocus.current = false;
    buttonRef.current?.focus();
  }, [asking]);
  if (!asking) {
    return (
      <button
        type="button"
        ref={buttonRef}
        className="zv-ollama__action zv-ollama__action--delete"
        data-testid="ollama-delete"
        onClick={() => {
          setAsking(true);
        }}
      >
        <Trash2 size={13} aria-hidden="true" />
        {t("ollama.delete")}
      </button>
    );
  }
  return (
    <div
      className="zv-ollama__confirm"
      role="alertdialog"
      aria-label={t("ollama.delete")}
      ref={confirmRef}
    >
      <span className="zv-ollama__confirm-text">
        {fillTemplate(t("ollama.deleteConfirm"), { name })}
      </span>
      <button
        type="button"
        className="zv-ollama__action zv-ollama__action--delete"
        data-testid="ollama-delete-confirm"
        disabled={busy}
        onClick={() => {
          setBusy(true);
          void onDelete(name).finally(() => {
            setBusy(false);
            setAsking(false);
          });
        }}
      >
        {t("ollama.delete")}
      </button>
      <button
        type="button"
        className="zv-ollama__action"
        autoFocus
        disabled={busy}
        onClick={cancel}
      >
        {t("ollama.deleteCancel")}
      </button>
    </div>
  );
}
