import { Paperclip } from "lucide-react";
import { useEffect, useMemo, useRef, useState, type ReactElement, type ReactNode } from "react";

import type { AttachedContext, AttachmentUsage } from "../../../agent/attachedContext";
import { useI18n } from "../../../i18n";
import { useAppState, useAppStore } from "../../../shell/AppStoreContext";
import { activeSession } from "../../../shell/sessions";
import { attachmentsOf } from "../../../shell/store/attachments";
import { AttachmentChips } from "./AttachmentChips";
import { ContextMeter } from "./ContextMeter";
import { MentionPicker } from "./MentionPicker";
import { nextTurnChars, withoutMention } from "./nextTurnSize";
import "./attachments.css";

/**
 * What the next turn would send beside the open file, read again whenever the
 * attachments, the project, the settings or the project's files change.
 */
function useAttachedContext(
  sessionId: string | null,
  paths: readonly string[],
): AttachedContext | null {
  const store = useAppStore();
  const root = useAppState((state) => state.activeProject?.path ?? null);
  const budget = useAppState((state) => state.attachmentBudget);
  const map = useAppState((state) => state.repositoryMap);
  // Both are read again after every change on disk the studio learns of.
  const tree = useAppState((state) => state.fileTree);
  const git = useAppState((state) => state.gitStatus);
  const [context, setContext] = useState<AttachedContext | null>(null);
  const key = paths.join("\n");
  useEffect(() => {
    if (sessionId === null) return;
    let current = true;
    store
      .gatherAttachedContext(sessionId)
      .then((gathered) => {
        if (current) setContext(gathered);
      })
      .catch(() => undefined);
    return () => {
      current = false;
    };
  }, [store, sessionId, key, root, budget, map, tree, git]);
  return context;
}

interface AttachmentBarProps {
  /** Where the "@" that opened the picker stands in the draft; null while the picker is closed. */
  mention: number | null;
  pickerOpen: boolean;
  onOpenPicker: () => void;
  onClosePicker: () => void;
}

/** Focuses the text area of the composer that holds `element`. */
function focusComposerOf(element: Element | null): void {
  element?.closest(".zv-composer")?.querySelector<HTMLTextAreaElement>("textarea")?.focus();
}

function AttachmentBar({
  mention,
  pickerOpen,
  onOpenPicker,
  onClosePicker,
}: AttachmentBarProps): ReactElement {
  const store = useAppStore();
  const { t } = useI18n();
  const barRef = useRef<HTMLDivElement>(null);
  const sessionId = useAppState(
    (state) => activeSession(state.sessions, state.activeSessionId)?.id ?? null,
  );
  const paths = useAppState((state) => attachmentsOf(state, sessionId));
  const root = useAppState((state) => state.activeProject?.path ?? null);
  const budget = useAppState((state) => state.attachmentBudget);
  const context = useAttachedContext(sessionId, paths);
  const attachedText = context?.text ?? "";
  const chars = useAppState((state) => nextTurnChars(state, attachedText));
  const usage = useMemo(
    () => new Map<string, AttachmentUsage>((context?.files ?? []).map((file) => [file.path, file])),
    [context],
  );

  const close = () => {
    onClosePicker();
    focusComposerOf(barRef.current);
  };

  return (
    <div className="zv-attach" ref={barRef} data-testid="composer-attachments">
      {pickerOpen && (
        <MentionPicker
          root={root}
          attached={paths}
          onPick={(relPath) => {
            if (mention !== null) store.setDraft(withoutMention(store.getState().draft, mention));
            store.attachFile(relPath);
            close();
          }}
          onClose={close}
        />
      )}
      <div className="zv-attach__row">
        <button
          type="button"
          className="zv-attach__add"
          title={t("attach.open")}
          aria-label={t("attach.open")}
          aria-expanded={pickerOpen}
          data-testid="attach-open"
          onClick={onOpenPicker}
        >
          <Paperclip size={13} aria-hidden="true" />
        </button>
        <AttachmentChips paths={paths} usage={usage} onRemove={store.detachFile} />
        <ContextMeter chars={chars} attachedChars={context?.budgetUsed ?? 0} budget={budget} />
      </div>
    </div>
  );
}

/**
 * The composer's attachments: the chips, the meter and the @ picker, for a
 * composer bound to the store. Returns the props that mount them.
 */
export function useComposerAttachments(): {
  attachments: ReactNode;
  onMention: (at: number) => void;
} {
  const [picker, setPicker] = useState<{ mention: number | null } | null>(null);
  return {
    attachments: (
      <AttachmentBar
        mention={picker?.mention ?? null}
        pickerOpen={picker !== null}
        onOpenPicker={() => {
          setPicker({ mention: null });
        }}
        onClosePicker={() => {
          setPicker(null);
        }}
      />
    ),
    onMention: (at) => {
      setPicker({ mention: at });
    },
  };
}
