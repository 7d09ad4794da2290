import { X } from "lucide-react";
import type { ReactElement } from "react";

import type { AttachmentUsage, UnreadableReason } from "../../../agent/attachedContext";
import { useI18n, type TextKey } from "../../../i18n";
import { FileIcon } from "../../ide/FileIcon";

const REASON_KEYS: Record<UnreadableReason, TextKey> = {
  missing: "attach.reason.missing",
  binary: "attach.reason.binary",
  tooLarge: "attach.reason.tooLarge",
  outside: "attach.reason.outside",
  noProject: "attach.reason.noProject",
  budget: "attach.reason.budget",
  failed: "attach.reason.failed",
};

export interface AttachmentChipsProps {
  paths: readonly string[];
  /** How each file went into the last count of the next turn, by path; absent while counting. */
  usage: ReadonlyMap<string, AttachmentUsage>;
  onRemove: (relPath: string) => void;
}

/** The files attached to the session, each with its remove button and, when it is not sent whole, why. */
export function AttachmentChips({
  paths,
  usage,
  onRemove,
}: AttachmentChipsProps): ReactElement | null {
  const { t } = useI18n();
  if (paths.length === 0) return null;
  return (
    <ul className="zv-attach__chips" aria-label={t("attach.chips")} data-testid="attachment-chips">
      {paths.map((path) => {
        const name = path.slice(path.lastIndexOf("/") + 1);
        const used = usage.get(path);
        const problem = used?.unreadable
          ? t(REASON_KEYS[used.unreadable])
          : used?.cut
            ? t("attach.reason.cut")
            : null;
        return (
          <li
            key={path}
            className={`zv-attach__chip${problem ? " zv-attach__chip--warn" : ""}`}
            title={problem ? `${path} — ${problem}` : path}
            data-testid="attachment-chip"
            data-path={path}
          >
            <FileIcon name={name} size={12} />
            <span className="zv-attach__chip-name">{name}</span>
            {problem && <span className="zv-attach__chip-problem">{problem}</span>}
            <button
              type="button"
              className="zv-attach__chip-remove"
              aria-label={`${t("attach.remove")}: ${path}`}
              title={t("attach.remove")}
              onClick={() => {
                onRemove(path);
              }}
            >
              <X size={11} aria-hidden="true" />
            </button>
          </li>
        );
      })}
    </ul>
  );
}
