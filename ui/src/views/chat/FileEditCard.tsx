import {
  AlertTriangle,
  Ban,
  Check,
  Equal,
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
import { createContext, useContext, useMemo, useState, type ReactElement } from "react";

import type { FileEdit, FileEditStatus } from "../../agent/fileEdits";
import { lineDiff } from "../../agent/lineDiff";
import { coreText, useI18n, type TextKey } from "../../i18n";
import { DiffHunks } from "./DiffHunks";

/** The actions of a change card, bound to its change. */
export interface FileEditCardActions {
  onApprove: () => void;
  onApproveAlwaysAuto: () => void;
  onReject: () => void;
  onRollback: () => void;
  onOpenInIde: () => void;
  /** "Всё равно применить": writes over a file changed on disk. */
  onForceApprove?: () => void;
  /** "Всё равно откатить": rolls back over a file changed on disk. */
  onForceRollback?: () => void;
}

/**
 * The active project's folder, so that a card of a reply from another project
 * names its own; undefined where no application state is at hand.
 */
export const ActiveProjectPathContext = createContext<string | null | undefined>(undefined);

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
  unchanged: { text: "fileEdit.unchanged", Icon: Equal, tone: "grey" },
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
  onForceApprove,
  onForceRollback,
}: FileEditCardProps): ReactElement {
  const { t } = useI18n();
  const activeProjectPath = useContext(ActiveProjectPathContext);
  const otherProject = activeProjectPath !== undefined && edit.projectPath !== activeProjectPath;
  const unreadable = edit.unreadable !== undefined;
  const writable = !unreadable;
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
        {otherProject && (
          <span className="zv-chat-chip zv-edit__project" data-testid="file-edit-project">
            {t("fileEdit.project")} {edit.projectName || edit.projectPath}
          </span>
        )}
      </div>
      <div className="zv-edit__detail">
        <FilePen size={13} className="zv-chat-muted" />
        <span>
          {edit.lineCount} {t("fileEdit.lines")}
        </span>
        {!edit.fileExistedBefore && <span className="zv-chat-chip">{t("fileEdit.newFile")}</span>}
        {writable && diff.added > 0 && <span className="zv-edit__added">+{diff.added}</span>}
        {writable && diff.removed > 0 && <span className="zv-edit__removed">-{diff.removed}</span>}
        <span className="zv-edit__tools">
          {writable && (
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
          )}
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
      {unreadable && (
        <div className="zv-chat-error-box" role="alert" data-testid="file-edit-unreadable">
          {t("fileEdit.unreadable")}
          {edit.unreadable ? `: ${coreText(edit.unreadable)}` : ""}
        </div>
      )}
      {edit.truncated === true && edit.status === "pending" && (
        <div className="zv-edit__warning" role="alert" data-testid="file-edit-truncated">
          <AlertTriangle size={13} />
          {t("fileEdit.truncated")}
        </div>
      )}
      {edit.conflict !== undefined ? (
        <div className="zv-chat-error-box" role="alert" data-testid="file-edit-conflict">
          {t("fileEdit.stale")}
        </div>
      ) : (
        !unreadable &&
        edit.error !== undefined &&
        edit.error !== "" && (
          <div className="zv-chat-error-box" role="alert">
            {coreText(edit.error)}
          </div>
        )
      )}
      <div className="zv-edit__actions">
        {edit.conflict === "apply" && onForceApprove && (
          <button type="button" className="zv-chat-button" onClick={onForceApprove}>
            <AlertTriangle size={13} />
            {t("fileEdit.forceApply")}
          </button>
        )}
        {edit.conflict === "rollback" && onForceRollback && (
          <button type="button" className="zv-chat-button" onClick={onForceRollback}>
            <AlertTriangle size={13} />
            {t("fileEdit.forceUndo")}
          </button>
        )}
        {pending && writable && (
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
          </>
        )}
        {pending && (
          <button type="button" className="zv-chat-button zv-chat-button--quiet" onClick={onReject}>
            {t("fileEdit.reject")}
          </button>
        )}
        {isApplied(edit.status) && (
          <button type="button" className="zv-chat-button" onClick={onRollback}>
            <RotateCcw size={13} />
            {t("fileEdit.undo")}
          </button>
        )}
        {edit.status === "plan_readonly" && writable && (
          <button type="button" className="zv-chat-button" onClick={onApprove}>
            {t("fileEdit.applyManual")}
          </button>
        )}
        {(edit.status === "rejected" || edit.status === "reverted") && writable && (
          <button type="button" className="zv-chat-button" onClick={onApprove}>
            {t("fileEdit.reapply")}
          </button>
        )}
      </div>
      {diffOpen && <DiffHunks diff={diff} />}
    </div>
  );
}

/** The change-card actions of the application, called with the reply's and the change's ids. */
export interface FileEditListActions {
  approveFileEdit: (replyId: string, editId: string, force?: boolean) => unknown;
  approveFileEditAndEnableAuto: (replyId: string, editId: string) => unknown;
  rejectFileEdit: (replyId: string, editId: string) => unknown;
  rollbackFileEdit: (replyId: string, editId: string, force?: boolean) => unknown;
  openFileEditInIde: (replyId: string, editId: string) => unknown;
  rollbackAllFileEdits?: (replyId: string) => unknown;
}

export interface FileEditCardsProps {
  replyId: string;
  edits: readonly FileEdit[];
  compact: boolean;
  actions: FileEditListActions;
}

/**
 * A reply's change cards, and "Откатить всё" under them when two or more of
 * its changes are applied.
 */
export function FileEditCards({
  replyId,
  edits,
  compact,
  actions,
}: FileEditCardsProps): ReactElement | null {
  const { t } = useI18n();
  if (edits.length === 0) return null;
  const applied = edits.filter((edit) => isApplied(edit.status)).length;
  const rollbackAll = actions.rollbackAllFileEdits;
  return (
    <>
      {edits.map((edit) => (
        <FileEditCard
          key={edit.id}
          edit={edit}
          compact={compact}
          onApprove={() => void actions.approveFileEdit(replyId, edit.id)}
          onApproveAlwaysAuto={() => void actions.approveFileEditAndEnableAuto(replyId, edit.id)}
          onReject={() => void actions.rejectFileEdit(replyId, edit.id)}
          onRollback={() => void actions.rollbackFileEdit(replyId, edit.id)}
          onOpenInIde={() => void actions.openFileEditInIde(replyId, edit.id)}
          onForceApprove={() => void actions.approveFileEdit(replyId, edit.id, true)}
          onForceRollback={() => void actions.rollbackFileEdit(replyId, edit.id, true)}
        />
      ))}
      {applied >= 2 && rollbackAll && (
        <div className="zv-edit__all">
          <button
            type="button"
            className="zv-chat-button"
            data-testid="file-edit-undo-all"
            onClick={() => void rollbackAll(replyId)}
          >
            <RotateCcw size={13} />
            {t("fileEdit.undoAll")}
          </button>
        </div>
      )}
    </>
  );
}
