import { RotateCcw } from "lucide-react";
import { memo, useMemo, type ReactElement } from "react";

import { useI18n } from "../../i18n";

import { extractPlanSteps } from "../../agent/planSteps";
import type { ModelDescriptor } from "../../models/modelDescriptor";
import { BrandGlyph } from "./BrandGlyph";
import { replyHeader, type ChatReply } from "./chatMessage";
import type { ApplyCodeBlock } from "./CodeBlock";
import { FileEditCards, type FileEditListActions } from "./FileEditCard";
import { FormattedText } from "./FormattedText";
import { PlanCard } from "./PlanCard";
import { ThinkingIndicator, TypingBadge } from "./ThinkingIndicator";

/** The change-card actions of the application, called with the reply's and the change's ids. */
export type FileEditActions = FileEditListActions;

export interface AssistantMessageProps {
  message: ChatReply;
  /** It arrived while the conversation was shown: it animates in. */
  arrived?: boolean;
  compact: boolean;
  models: readonly ModelDescriptor[];
  /** Change cards are shown when the active project has a folder. */
  showFileEdits: boolean;
  fileEditActions: FileEditActions;
  /** Code blocks offer "Применить в файл" when given. */
  onApplyCode?: ApplyCodeBlock | undefined;
  /** A failed reply offers "Повторить" when given. */
  onRetry?: ((replyId: string) => unknown) | undefined;
}

/**
 * An agent reply: a header with the model and a body with the plan, text and
 * change cards. A reply that did not change is not drawn again while another
 * one streams.
 */
export const AssistantMessage = memo(function AssistantMessage({
  message,
  arrived = false,
  compact,
  models,
  showFileEdits,
  fileEditActions,
  onApplyCode,
  onRetry,
}: AssistantMessageProps): ReactElement {
  const { t } = useI18n();
  const header = replyHeader(message, models, compact);
  const hasText = message.content !== "";
  const failed = message.error !== undefined && message.error !== "";
  // A streaming reply carries the steps its turn found in the text so far; a
  // stored one may have none kept, and is read once. Reading the whole text
  // again on every fragment made long replies stream slowly.
  const steps = useMemo(
    () =>
      message.planSteps && message.planSteps.length > 0
        ? message.planSteps
        : message.isStreaming
          ? []
          : extractPlanSteps(message.content, false, message.id),
    [message.planSteps, message.content, message.isStreaming, message.id],
  );
  const edits = showFileEdits ? (message.fileEdits ?? []) : [];

  return (
    <article
      className={`zv-reply${arrived ? " zv-message--arrived" : ""}`}
      data-testid="assistant-message"
    >
      <header className="zv-reply__header">
        <BrandGlyph brand={header.brand} />
        <span className="zv-reply__label">{header.label}</span>
        {!compact && header.reason !== undefined && (
          <span className="zv-reply__reason" title={header.reason}>
            · {header.reason}
          </span>
        )}
        {message.isStreaming && hasText && !failed && <TypingBadge />}
      </header>
      <div className="zv-reply__body">
        {message.isStreaming && !hasText ? (
          <ThinkingIndicator
            createdAt={message.createdAt}
            effortId={message.reasoningEffort}
            compact={compact}
          />
        ) : (
          <>
            {steps.length > 0 && (
              <PlanCard steps={steps} streaming={message.isStreaming} compact={compact} />
            )}
            <FormattedText
              text={message.content}
              streaming={message.isStreaming}
              onApplyCode={onApplyCode}
            />
            {failed && (
              <div className="zv-chat-error-box" role="alert" data-testid="reply-error">
                {message.error}
                {onRetry && (
                  <button
                    type="button"
                    className="zv-chat-button zv-reply__retry"
                    data-testid="reply-retry"
                    onClick={() => void onRetry(message.id)}
                  >
                    <RotateCcw size={13} aria-hidden="true" />
                    {t("chat.retry")}
                  </button>
                )}
              </div>
            )}
            <FileEditCards
              replyId={message.id}
              edits={edits}
              compact={compact}
              actions={fileEditActions}
            />
          </>
        )}
      </div>
    </article>
  );
});
