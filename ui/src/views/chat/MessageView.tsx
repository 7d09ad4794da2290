import { useEffect, useRef, type ReactElement } from "react";

import type { ModelDescriptor } from "../../models/modelDescriptor";
import { AssistantMessage, type FileEditActions } from "./AssistantMessage";
import type { ChatReply } from "./chatMessage";
import type { ApplyCodeBlock } from "./CodeBlock";
import "./chat.css";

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
}

/** A session's conversation, scrolled to its end as it grows. */
export function MessageView({
  messages,
  compact = false,
  running,
  models,
  hasProject,
  hasEditorTab = false,
  fileEditActions,
  onApplyCode,
}: MessageViewProps): ReactElement {
  const endRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const end = endRef.current;
    // Some embedders (and test documents) have no scrolling into view.
    if (end && "scrollIntoView" in end) end.scrollIntoView({ behavior: "smooth", block: "end" });
  }, [messages.length, running]);
  const applyOffered = hasProject || (compact && hasEditorTab);

  return (
    <div
      className={`zv-messages${compact ? " zv-messages--compact" : ""}`}
      data-testid="message-view"
    >
      {messages.map((message) =>
        message.role === "user" ? (
          <div key={message.id} className="zv-user" data-testid="user-message">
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
          />
        ),
      )}
      <div ref={endRef} className="zv-messages__end" />
    </div>
  );
}
