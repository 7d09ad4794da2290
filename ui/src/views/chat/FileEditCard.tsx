import {
  Ban,
  Check,
  ChevronDown,
  ExternalLink,
  FileCheck,
  FilePen,
  FileQuestion,
  ListChecks,
  RotateCcw,
  Undo2,
  Zap,
  type LucideIcon,
} from "lucide-react";
import { useMemo, useState, type ReactElement } from "react";

import type { FileEdit, FileEditStatus } from "../../agent/fileEdits";
import { lineDiff } from "../../agent/lineDiff";
import { useI18n, type TextKey } from "../../i18n";
import { DiffHunks } from "./DiffHunks";

/** The actions of a change card, bound to its change. */
export interface FileEditCardActions {
  onApprove: () => void;
  onApproveAlwaysAuto: () => void;
  onReject: () => void;
  onRollback: () => void;
  onOpenInIde: () => void;
}

export interface FileEditCardProps extends FileEditCardActions {
  edit: FileEdit;
  /** The IDE chat panel's card: a shorter diff. */
  compact?: boolean;
}

interface StatusLook {
  text: TextKey;
  Icon: LucideIcon;
  tone: "accent" | "ok" | "amber" | "grey";
}

const STATUS: Record<Exclude<FileEditStatus, "pending">, StatusLook> = {
  applied_auto: { text: "fileEdit.appliedAuto", Icon: Zap, tone: "ok" },
  applied: { text: "fileEdit.applied", Icon: FileCheck, tone: "ok" },
  plan_readonly: { text: "fileEdit.planReadonly", Icon: ListChecks, tone: "amber" },
  reverted: { text: "fileEdit.reverted", Icon: Undo2, tone: "amber" },
  rejected: { text: "fileEdit.rejected", Icon: Ban, tone: "grey" },
};

const DIFF_LIMIT = 120;
const COMPACT_DIFF_LIMIT = 60;

function isApplied(status: FileEditStatus): boolean {
  return status === "applied" || status === "applied_auto";
}

/** A file change proposed by a reply: its state, line counts, diff and actions. */
export function FileEditCard({
  edit,
  compact = false,
  onApprove,
  onApproveAlwaysAuto,
  onReject,
  onRollback,
  onOpenInIde,
}: FileEditCardProps): ReactElement {
  const { t } = useI18n();
  const [diffOpen, setDiffOpen] = useState(false);
  const limit = compact ? COMPACT_DIFF_LIMIT : DIFF_LIMIT;
  const diff = useMemo(
    () => lineDiff(edit.previousContent, edit.content, limit),
    [edit.previousContent, edit.content, limit],
  );
  const pending = edit.status === "pending";
  const look = edit.status === "pending" ? null : STATUS[edit.status];
  const tone = look?.tone ?? "accent";

  return (
    <div
      className={`zv-edit zv-edit--${tone}${compact ? " zv-edit--compact" : ""}`}
      data-testid="file-edit-card"
      data-status={edit.status}
    >
      <div className="zv-edit__status">
        {look === null ? (
          <>
            <FileQuestion size={15} className="zv-edit__glyph" />
            <span className="zv-edit__ask">{t("fileEdit.askTitle")}</span>
            <span className="zv-edit__path">{edit.relPath}</span>
            <span className="zv-edit__question">?</span>
          </>
        ) : (
          <span className="zv-edit__chip">
            <look.Icon size={14} className="zv-edit__glyph" />
            {t(look.text)}
            <span className="zv-edit__path">{edit.relPath}</span>
          </span>
        )}
      </div>
      <div className="zv-edit__detail">
        <FilePen size={13} className="zv-chat-muted" />
        <span>
          {edit.lineCount} {t("fileEdit.lines")}
        </span>
        {!edit.fileExistedBefore && <span className="zv-chat-chip">{t("fileEdit.newFile")}</span>}
        {diff.added > 0 && <span className="zv-edit__added">+{diff.added}</span>}
        {diff.removed > 0 && <span className="zv-edit__removed">-{diff.removed}</span>}
        <span className="zv-edit__tools">
          <button
            type="button"
            className="zv-edit__link"
            aria-expanded={diffOpen}
            onClick={() => {
              setDiffOpen((open) => !open);
            }}
          >
            <ChevronDown size={13} className={`zv-edit__chevron${diffOpen ? " is-open" : ""}`} />
            {diffOpen ? t("fileEdit.hideDiff") : t("fileEdit.showDiff")}
          </button>
          {isApplied(edit.status) && (
            <button
              type="button"
              className="zv-edit__icon"
              title={t("fileEdit.openInIde")}
              aria-label={t("fileEdit.openInIde")}
              onClick={onOpenInIde}
            >
              <ExternalLink size={13} />
            </button>
          )}
        </span>
      </div>
      {edit.error !== undefined && edit.error !== "" && (
        <div className="zv-chat-error-box" role="alert">
          {edit.error}
        </div>
      )}
      <div className="zv-edit__actions">
        {pending && (
          <>
            <button
              type="button"
              className="zv-chat-button zv-chat-button--accent"
              onClick={onApprove}
            >
              <Check size={13} />
              {t("fileEdit.allow")}
            </button>
            <button type="button" className="zv-chat-button" onClick={onApproveAlwaysAuto}>
              <Zap size={13} />
              {t("fileEdit.alwaysAuto")}
            </button>
            <button
              type="button"
              className="zv-chat-button zv-chat-button--quiet"
              onClick={onReject}
            >
              {t("fileEdit.reject")}
            </button>
          </>
        )}
        {isApplied(edit.status) && (
          <button type="button" className="zv-chat-button" onClick={onRollback}>
            <RotateCcw size={13} />
            {t("fileEdit.undo")}
          </button>
        )}
        {edit.status === "plan_readonly" && (
          <button type="button" className="zv-chat-button" onClick={onApprove}>
            {t("fileEdit.applyManual")}
          </button>
        )}
        {(edit.status === "rejected" || edit.status === "reverted") && (
          <button type="button" className="zv-chat-button" onClick={onApprove}>
            {t("fileEdit.reapply")}
          </button>
        )}
      </div>
      {diffOpen && <DiffHunks diff={diff} />}
    </div>
  );
}
