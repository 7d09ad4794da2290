export {
  AssistantMessage,
  type AssistantMessageProps,
  type FileEditActions,
} from "./AssistantMessage";
export { BrandGlyph } from "./BrandGlyph";
export {
  ChatPanel,
  type ChatPanelComposerProps,
  type ChatPanelProps,
  type ChatPanelViewProps,
} from "./ChatPanel";
export { CHAT_TEXT } from "./chatTexts";
export type { ChatReply } from "./chatMessage";
export { CodeBlock, type ApplyCodeBlock } from "./CodeBlock";
export { Composer, type ComposerProps } from "./Composer";
export { FileEditCard, type FileEditCardProps } from "./FileEditCard";
export { HighlightedLine } from "./HighlightedLine";
export { highlightLine, type HighlightToken, type TokenClass } from "./highlightLine";
export { MessageView, type MessageViewProps } from "./MessageView";
export { PlanCard } from "./PlanCard";
export { splitReplySegments, type ReplySegment } from "./replySegments";
export { StoreComposer, StoreMessageView, useAvailableModels } from "./StoreChat";
