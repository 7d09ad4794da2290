import { ArrowDown } from "lucide-react";
import {
  memo,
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
/** Frames over which earlier messages drawn above keep the view in place while their sizes settle. */
const SETTLE_FRAMES = 90;
/** What the user does to move the view: it ends the holding of the view at once. */
const USER_MOVES = ["wheel", "touchstart", "keydown", "pointerdown"] as const;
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
  /** The conversation's identity (the session's id); its change starts the view afresh. */
  conversationId?: string | undefined;
  /** Stored messages come before `messages`: they are asked for near the top. */
  hasOlder?: boolean | undefined;
  /** Asks for the stored messages before `messages`; they arrive as new props. */
  onLoadOlder?: (() => unknown) | undefined;
}

/** Where an element sits from the top of its scrolling view, in pixels. */
function placeIn(scroller: HTMLElement, element: Element): number {
  return element.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
}

/**
 * Where the drawn messages start: a window of the last messages that grows as
 * the user scrolls up, started again for another conversation. The window is
 * held by its first message, so that earlier messages read in above it change
 * nothing drawn. Once every message in memory is drawn, approaching the top
 * asks for the stored ones before them (`loadOlder`); they join the window by
 * the same growth.
 */
function useMessageWindow(
  conversation: string,
  messages: readonly ChatReply[],
  content: HTMLElement | null,
  loadOlder: (() => unknown) | undefined,
): number {
  const [drawn, setDrawn] = useState<{ conversation: string; firstId: string | null }>({
    conversation,
    firstId: null,
  });
  const firstId = drawn.conversation === conversation ? drawn.firstId : null;
  const held = firstId === null ? -1 : messages.findIndex((message) => message.id === firstId);
  const start = held === -1 ? Math.max(0, messages.length - MESSAGE_WINDOW) : held;
  const startId = messages[start]?.id ?? "";
  // The first drawn message and its place in the view before earlier messages were drawn above it.
  const anchor = useRef<{ element: Element; top: number } | null>(null);
  const scroller = content?.closest<HTMLElement>(`[${SCROLL_MARK}]`) ?? null;
  // Read when the user scrolls, so that a streaming reply does not renew the listener.
  const latest = useRef(messages);
  latest.current = messages;

  useEffect(() => {
    if (!scroller || (start === 0 && !loadOlder)) return;
    const check = (scrolled: boolean) => {
      if (scroller.scrollTop > EARLIER_MARGIN_PX || anchor.current !== null) return;
      if (start === 0) {
        // Asked once per approach: only a scroll asks again.
        if (!scrolled) return;
        // Held by its first message from now on, the window stays put when they arrive.
        if (firstId === null) setDrawn({ conversation, firstId: latest.current[0]?.id ?? null });
        loadOlder?.();
        return;
      }
      const first = content?.firstElementChild;
      if (first) anchor.current = { element: first, top: placeIn(scroller, first) };
      const earlier = latest.current[Math.max(0, start - MESSAGE_WINDOW)];
      setDrawn({ conversation, firstId: earlier?.id ?? null });
    };
    const onScroll = () => {
      check(true);
    };
    // Messages that arrived while the user stays near the top are drawn without another scroll.
    check(false);
    scroller.addEventListener("scroll", onScroll, { passive: true });
    return () => {
      scroller.removeEventListener("scroll", onScroll);
    };
  }, [scroller, content, start, firstId, conversation, loadOlder]);

  // Earlier messages drawn above keep what the user looks at in place: the
  // message that was first stays where it was, whatever else moved (the
  // "К последнему" button appearing below, messages above taking their real
  // size after their estimate).
  useLayoutEffect(() => {
    const held = anchor.current;
    if (held === null || !scroller) return;
    anchor.current = null;
    /** Moves the view so that the held message is back in its place. */
    const hold = () => {
      const moved = placeIn(scroller, held.element) - held.top;
      if (Math.abs(moved) >= 0.5) scroller.scrollTop += moved;
    };
    hold();
    let placed = scroller.scrollTop;
    // Messages drawn above settle their size over the next frames (those off
    // screen are laid out at an estimate until the engine has seen them), and
    // the engine may take a while to see them: the place is held for a while,
    // on every change of the list's size before it is painted and once a
    // frame. What the user does to move the view ends it, and so does a
    // scroll that moved the held message (a script); a scroll that kept it in
    // place is the engine's own scroll anchoring, and the hold goes on.
    let frame = 0;
    let left = SETTLE_FRAMES;
    let stopped = false;
    const check = () => {
      const moved =
        !held.element.isConnected ||
        (scroller.scrollTop !== placed &&
          Math.abs(placeIn(scroller, held.element) - held.top) >= 1);
      if (moved) {
        stop();
        return;
      }
      hold();
      placed = scroller.scrollTop;
    };
    const resized =
      typeof ResizeObserver === "undefined" || content === null ? null : new ResizeObserver(check);
    const stop = () => {
      stopped = true;
      cancelAnimationFrame(frame);
      resized?.disconnect();
      for (const kind of USER_MOVES) scroller.removeEventListener(kind, stop);
    };
    const settle = () => {
      if (left-- <= 0) {
        stop();
        return;
      }
      check();
      if (!stopped) frame = requestAnimationFrame(settle);
    };
    for (const kind of USER_MOVES) scroller.addEventListener(kind, stop, { passive: true });
    if (content !== null) resized?.observe(content);
    frame = requestAnimationFrame(settle);
    return stop;
  }, [startId, scroller, content]);

  return start;
}

/**
 * Where the messages that arrived while the conversation is shown begin: those
 * after its last message when it was first drawn. They alone animate in;
 * messages read in above, or there when it opened, simply are there.
 */
function useArrivedFrom(conversation: string, messages: readonly ChatReply[]): number {
  const [first, setFirst] = useState({ conversation, lastId: messages.at(-1)?.id ?? null });
  if (first.conversation !== conversation) {
    const fresh = { conversation, lastId: messages.at(-1)?.id ?? null };
    setFirst(fresh);
    return messages.length;
  }
  if (first.lastId === null) return 0;
  const at = messages.findIndex((message) => message.id === first.lastId);
  return at === -1 ? messages.length : at + 1;
}

/**
 * A session's conversation. It keeps its end in view as it grows unless the
 * user scrolled up, shows "К последнему" while away from the end, and draws
 * only the latest messages until the user scrolls towards earlier ones. It is
 * not drawn again for a change around it (a key typed in the composer beside it).
 */
export const MessageView = memo(function MessageView({
  messages,
  compact = false,
  running,
  models,
  hasProject,
  hasEditorTab = false,
  fileEditActions,
  onApplyCode,
  onRetry,
  conversationId,
  hasOlder = false,
  onLoadOlder,
}: MessageViewProps): ReactElement {
  const { t } = useI18n();
  const contentRef = useRef<HTMLDivElement>(null);
  const [content, setContent] = useState<HTMLDivElement | null>(null);
  const attach = useCallback((element: HTMLDivElement | null) => {
    contentRef.current = element;
    setContent(element);
  }, []);
  const conversation = conversationId ?? messages[0]?.id ?? "";
  const start = useMessageWindow(
    conversation,
    messages,
    content,
    hasOlder ? onLoadOlder : undefined,
  );
  // A new last message (a send) shows the end; earlier messages read in above do not.
  const { away, jumpToEnd } = useFollowEnd(
    contentRef,
    `${conversation}|${messages.at(-1)?.id ?? ""}|${running ? "running" : "idle"}`,
  );
  const arrivedFrom = useArrivedFrom(conversation, messages) - start;
  const applyOffered = hasProject || (compact && hasEditorTab);
  const shown = start > 0 ? messages.slice(start) : messages;

  return (
    <div
      ref={attach}
      className={`zv-messages${compact ? " zv-messages--compact" : ""}`}
      data-testid="message-view"
    >
      {shown.map((message, index) =>
        message.role === "user" ? (
          <div
            key={message.id}
            className={`zv-user zv-message-slot${index >= arrivedFrom ? " zv-message--arrived" : ""}`}
            data-testid="user-message"
          >
            <div className="zv-user__bubble">{message.content}</div>
          </div>
        ) : (
          <AssistantMessage
            key={message.id}
            message={message}
            arrived={index >= arrivedFrom}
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
});
