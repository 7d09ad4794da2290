import type { ReactElement } from "react";

import { sessionTitle } from "../../shell/sessions";
import { CHAT_TEXT } from "./chatTexts";
import type { ChatReply } from "./chatMessage";
import { Composer, type ComposerProps } from "./Composer";
import { MessageView, type MessageViewProps } from "./MessageView";
import "./chat.css";

/** The composer's settings that the panel does not fix itself. */
export type ChatPanelComposerProps = Omit<
  ComposerProps,
  "compact" | "direction" | "placeholder" | "contextBadge" | "onPickProject"
>;

/** The message view's settings that the panel does not fix itself. */
export type ChatPanelViewProps = Omit<
  MessageViewProps,
  "compact" | "messages" | "hasEditorTab" | "running" | "conversationId" | "hasOlder"
>;

export interface ChatPanelProps {
  /** The active session's title and messages; null without a session. */
  session: {
    id?: string;
    title: string;
    messages: readonly ChatReply[];
    /** Stored messages come before `messages`. */
    hasOlderMessages?: boolean | undefined;
  } | null;
  /** The name of the active editor tab, or null when none is active. */
  activeTabName: string | null;
  composer: ChatPanelComposerProps;
  view: ChatPanelViewProps;
}

/** The IDE's chat column: the session's title, the compact conversation and a compact composer. */
export function ChatPanel({
  session,
  activeTabName,
  composer,
  view,
}: ChatPanelProps): ReactElement {
  const messages = session?.messages ?? [];
  // The stop button belongs to the session whose reply is arriving.
  const streaming = messages.some((message) => message.isStreaming);
  return (
    <aside className="zv-chat-panel" data-testid="chat-panel">
      <header className="zv-chat-panel__header">
        <span className="zv-chat-panel__title">{session && sessionTitle(session)}</span>
        {activeTabName !== null && <span className="zv-chat-panel__tab">@{activeTabName}</span>}
      </header>
      <div className="zv-chat-panel__scroll" data-message-scroll="">
        {messages.length === 0 ? (
          <p className="zv-chat-panel__empty" data-testid="chat-panel-empty">
            {CHAT_TEXT.panelEmptyLead}{" "}
            {activeTabName !== null ? (
              <code className="zv-inline-code">{activeTabName}</code>
            ) : (
              CHAT_TEXT.panelEmptyProject
            )}
            {CHAT_TEXT.panelEmptyTail}
          </p>
        ) : (
          <MessageView
            {...view}
            messages={messages}
            conversationId={session?.id}
            hasOlder={session?.hasOlderMessages === true}
            running={composer.running}
            compact
            hasEditorTab={activeTabName !== null}
          />
        )}
      </div>
      <Composer
        {...composer}
        showsStreaming={(composer.showsStreaming ?? true) && streaming}
        compact
        direction="up"
        placeholder={CHAT_TEXT.panelPlaceholder}
        contextBadge={activeTabName === null ? null : CHAT_TEXT.panelFileBadge + activeTabName}
      />
    </aside>
  );
}
