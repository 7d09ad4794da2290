import { ArrowDown } from "lucide-react";
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type ReactElement,
} from "react";

import { useI18n } from "../../i18n";
import type { ModelDescriptor } from "../../models/modelDescriptor";
import { AssistantMessage, type FileEditActions } from "./AssistantMessage";
import type { ChatReply } from "./chatMessage";
import type { ApplyCodeBlock } from "./CodeBlock";
import { SCROLL_MARK, useFollowEnd } from "./useFollowEnd";
import "./chat.css";

/** Messages drawn when a conversation opens; more are drawn as the user scrolls up. */
export const MESSAGE_WINDOW = 60;
/** How near the top (in pixels) the earlier messages start to be drawn. */
const EARLIER_MARGIN_PX = 800;

export interface MessageViewProps {
  /** The active session's messages, in order. */
  messages: readonly ChatReply[];
  /** The IDE chat panel's form. */
  compact?: boolean;
  /** A turn is running. */
  running: boolean;
  /** The available model list, for the reply headers. */
  models: readonly ModelDescriptor[];
  /** A project with a folder is active. */
  hasProject: boolean;
  /** An editor tab is open (the compact form then offers applying code to it). */
  hasEditorTab?: boolean;
  fileEditActions: FileEditActions;
  onApplyCode: ApplyCodeBlock;
  /** "Повторить" under a failed reply; offered when given and no turn runs. */
  onRetry?: ((replyId: string) => unknown) | undefined;
}

/**
 * The number of the last messages drawn: a window that starts at the end and
 * grows as the user scrolls up, started again for another conversation.
 */
function useMessageWindow(conversation: string, total: number, content: HTMLElement | null) {
  const [drawn, setDrawn] = useState({ conversation, count: MESSAGE_WINDOW });
  const count = drawn.conversation === conversation ? drawn.count : MESSAGE_WINDOW;
  const heightBefore = useRef<number | null>(null);
  const scroller = content?.closest<HTMLElement>(`[${SCROLL_MARK}]`) ?? null;

  useEffect(() => {
    if (!scroller || count >= total) return;
    const onScroll = () => {
      if (scroller.scrollTop > EARLIER_MARGIN_PX || heightBefore.current !== null) return;
      heightBefore.current = scroller.scrollHeight;
      setDrawn({ conversation, count: count + MESSAGE_WINDOW });
    };
    scroller.addEventListener("scroll", onScroll, { passive: true });
    return () => {
      scroller.removeEventListener("scroll", onScroll);
    };
  }, [scroller, count, total, conversation]);

  // Earlier messages drawn above keep what the user looks at in place.
  useLayoutEffect(() => {
    if (heightBefore.current === null || !scroller) return;
    scroller.scrollTop += scroller.scrollHeight - heightBefore.current;
    heightBefore.current = null;
  }, [count, scroller]);

  return Math.min(count, total);
}

/**
 * A session's conversation. It keeps its end in view as it grows unless the
 * user scrolled up, shows "К последнему" while away from the end, and draws
 * only the latest messages until the user scrolls towards earlier ones.
 */
export function MessageView({
  messages,
  compact = false,
  running,
  models,
  hasProject,
  hasEditorTab = false,
  fileEditActions,
  onApplyCode,
  onRetry,
}: MessageViewProps): ReactElement {
  const { t } = useI18n();
  const contentRef = useRef<HTMLDivElement>(null);
  const [content, setContent] = useState<HTMLDivElement | null>(null);
  const attach = useCallback((element: HTMLDivElement | null) => {
    contentRef.current = element;
    setContent(element);
  }, []);
  const conversation = messages[0]?.id ?? "";
  const drawn = useMessageWindow(conversation, messages.length, content);
  const { away, jumpToEnd } = useFollowEnd(
    contentRef,
    `${conversation}|${messages.length}|${running ? "running" : "idle"}`,
  );
  const applyOffered = hasProject || (compact && hasEditorTab);
  const shown = drawn < messages.length ? messages.slice(messages.length - drawn) : messages;

  return (
    <div
      ref={attach}
      className={`zv-messages${compact ? " zv-messages--compact" : ""}`}
      data-testid="message-view"
    >
      {shown.map((message) =>
        message.role === "user" ? (
          <div key={message.id} className="zv-user zv-message-slot" data-testid="user-message">
            <div className="zv-user__bubble">{message.content}</div>
          </div>
        ) : (
          <AssistantMessage
            key={message.id}
            message={message}
            compact={compact}
            models={models}
            showFileEdits={hasProject}
            fileEditActions={fileEditActions}
            onApplyCode={applyOffered ? onApplyCode : undefined}
            onRetry={onRetry && !running ? onRetry : undefined}
          />
        ),
      )}
      {away && (
        <button type="button" className="zv-to-latest" data-testid="to-latest" onClick={jumpToEnd}>
          <ArrowDown size={13} aria-hidden="true" />
          {t("chat.toLatest")}
        </button>
      )}
    </div>
  );
}
