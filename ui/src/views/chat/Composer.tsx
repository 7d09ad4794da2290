import { ArrowUp, Folder, Square } from "lucide-react";
import {
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactElement,
  type ReactNode,
} from "react";

import { useI18n } from "../../i18n";
import type { ModelDescriptor } from "../../models/modelDescriptor";
import { selectedModel } from "../../models/modelSearch";
import type { SessionChoice } from "../../shell/sessions";
import { typedMention } from "./attachments/nextTurnSize";
import { AutonomyButton, AutonomyPopover } from "./AutonomyPicker";
import { CHAT_TEXT } from "./chatTexts";
import { FloatingPopover } from "./FloatingPopover";
import { ModelButton, ModelPopover } from "./ModelPicker";
import type { PopoverDirection } from "./popoverPlacement";
import { ReasoningButton, ReasoningPopover } from "./ReasoningPicker";
import { usePopover } from "./usePopover";
import "./chat.css";

export interface ComposerProps {
  /** The draft shared by every composer. */
  draft: string;
  onDraftChange: (text: string) => void;
  /** Sends the draft as a request. */
  onSubmit: () => void;
  /** Stops the running turn. */
  onStop: () => void;
  /** A turn is running. */
  running: boolean;
  /** The surface shows the streaming reply, so a running turn can be stopped here. */
  showsStreaming?: boolean;
  placeholder?: string;
  compact?: boolean;
  /** Which way the popovers prefer to open. */
  direction?: PopoverDirection;
  /** The context chip above the text ("Проект: …", "Файл: …"). */
  contextBadge?: string | null;
  /** The project button is shown when given. */
  onPickProject?: () => void;
  /** The available model list. */
  models: readonly ModelDescriptor[];
  /** Names of the models installed in the local runtime. */
  installedModelNames: readonly string[];
  ollamaOnline: boolean;
  /** Why cloud models cannot be chosen now (shown in the model list); null when they can. */
  cloudUnavailable?: string | null;
  /** The active session's model, effort and autonomy mode. */
  choice: SessionChoice;
  /** A change of model, effort or autonomy mode for the active session. */
  onChoiceChange: (change: Partial<SessionChoice>) => void;
  /** Opens the settings page of the local runtime. */
  onConfigureLocal: () => void;
  /** The attached files, the meter and the @ picker, shown above the text. */
  attachments?: ReactNode;
  /** An "@" was typed at a word's start, at this index of the draft: the @ picker opens. */
  onMention?: (at: number) => void;
}

interface Sizing {
  rows: number;
  min: number;
  max: number;
}

const FULL: Sizing = { rows: 3, min: 62, max: 210 };
const COMPACT: Sizing = { rows: 2, min: 42, max: 130 };

/**
 * Where a request is written and sent, with the model, reasoning and autonomy
 * pickers. Enter sends (when no turn runs and the text is not blank), Shift+Enter
 * breaks the line; at most one popover is open at a time.
 */
export function Composer({
  draft,
  onDraftChange,
  onSubmit,
  onStop,
  running,
  showsStreaming = true,
  placeholder = CHAT_TEXT.placeholder,
  compact = false,
  direction = "up",
  contextBadge = null,
  onPickProject,
  models,
  installedModelNames,
  ollamaOnline,
  cloudUnavailable = null,
  choice,
  onChoiceChange,
  onConfigureLocal,
  attachments,
  onMention,
}: ComposerProps): ReactElement {
  const { t } = useI18n();
  const rootRef = useRef<HTMLDivElement>(null);
  const textRef = useRef<HTMLTextAreaElement>(null);
  const popover = usePopover(rootRef, direction);
  const [search, setSearch] = useState("");
  const sizing = compact ? COMPACT : FULL;
  const blank = draft.trim() === "";
  const model = selectedModel(models, choice.modelId);

  // The text area grows with its content up to its cap, then scrolls. A
  // growing text is measured as it stands (one layout per key); only a
  // shorter one collapses the area first to find its smaller height.
  const measured = useRef<{ length: number; sizing: Sizing } | null>(null);
  useLayoutEffect(() => {
    const area = textRef.current;
    if (!area) return;
    const before = measured.current;
    measured.current = { length: draft.length, sizing };
    if (before === null || before.sizing !== sizing || draft.length < before.length)
      area.style.height = "auto";
    const content = area.scrollHeight;
    const height = `${Math.min(sizing.max, Math.max(sizing.min, content))}px`;
    if (area.style.height !== height) area.style.height = height;
    const overflow = content > sizing.max ? "auto" : "hidden";
    if (area.style.overflowY !== overflow) area.style.overflowY = overflow;
  }, [draft, sizing]);

  const submitIfReady = () => {
    if (!running && !blank) onSubmit();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== "Enter" || event.shiftKey || event.nativeEvent.isComposing) return;
    event.preventDefault();
    submitIfReady();
  };

  const choose = (change: Partial<SessionChoice>) => {
    onChoiceChange(change);
    popover.close();
  };

  const openKind = popover.open?.kind ?? null;

  return (
    <div
      ref={rootRef}
      className={`zv-composer${compact ? " zv-composer--compact" : ""}`}
      data-testid="composer"
    >
      {contextBadge && (
        <span className="zv-composer__badge" data-testid="composer-badge">
          <span className="zv-chat-dot zv-chat-dot--accent" />
          {contextBadge}
        </span>
      )}
      {attachments}
      <textarea
        ref={textRef}
        className="zv-composer__input"
        rows={sizing.rows}
        style={{ minHeight: sizing.min, maxHeight: sizing.max }}
        value={draft}
        placeholder={placeholder}
        onChange={(event) => {
          const text = event.target.value;
          const mention = onMention ? typedMention(draft, text, event.target.selectionStart) : null;
          onDraftChange(text);
          if (mention !== null) onMention?.(mention);
        }}
        onKeyDown={onKeyDown}
      />
      <div className="zv-composer__bar">
        <div className="zv-composer__side">
          {onPickProject && (
            <button
              type="button"
              className="zv-composer__pill"
              title={CHAT_TEXT.projectButtonTitle}
              onClick={onPickProject}
            >
              <Folder size={14} />
              {!compact && <span>{CHAT_TEXT.projectButton}</span>}
            </button>
          )}
          <AutonomyButton
            freedom={choice.freedom}
            expanded={openKind === "autonomy"}
            onPress={(button) => {
              popover.toggle("autonomy", button);
            }}
          />
        </div>
        <div className="zv-composer__side zv-composer__side--end">
          <ModelButton
            model={model}
            installedNames={installedModelNames}
            compact={compact}
            expanded={openKind === "model"}
            onPress={(button) => {
              setSearch("");
              popover.toggle("model", button);
            }}
          />
          <ReasoningButton
            effortId={choice.reasoningEffort}
            compact={compact}
            expanded={openKind === "reasoning"}
            onPress={(button) => {
              popover.toggle("reasoning", button);
            }}
          />
          {running && showsStreaming ? (
            <button
              type="button"
              className="zv-composer__round zv-composer__round--stop"
              title={CHAT_TEXT.stop}
              aria-label={CHAT_TEXT.stop}
              onClick={onStop}
            >
              <Square size={12} fill="currentColor" />
            </button>
          ) : (
            <button
              type="button"
              className="zv-composer__round"
              title={CHAT_TEXT.send}
              aria-label={CHAT_TEXT.send}
              disabled={blank || running}
              onClick={submitIfReady}
            >
              <ArrowUp size={16} />
            </button>
          )}
        </div>
      </div>
      {popover.open && (
        <FloatingPopover
          placement={popover.open.placement}
          floatingRef={popover.floatingRef}
          label={
            popover.open.kind === "autonomy"
              ? t("autonomy.header")
              : popover.open.kind === "reasoning"
                ? CHAT_TEXT.reasoningHeader
                : undefined
          }
          testId={`${popover.open.kind}-popover`}
        >
          {popover.open.kind === "model" && (
            <ModelPopover
              models={models}
              cloudUnavailable={cloudUnavailable}
              selectedId={model?.id}
              installedNames={installedModelNames}
              ollamaOnline={ollamaOnline}
              search={search}
              onSearch={setSearch}
              onSelect={(modelId) => {
                choose({ modelId });
              }}
              onConfigureLocal={() => {
                popover.close();
                onConfigureLocal();
              }}
            />
          )}
          {popover.open.kind === "reasoning" && (
            <ReasoningPopover
              effortId={choice.reasoningEffort}
              onSelect={(reasoningEffort) => {
                choose({ reasoningEffort });
              }}
            />
          )}
          {popover.open.kind === "autonomy" && (
            <AutonomyPopover
              freedom={choice.freedom}
              onSelect={(freedom) => {
                choose({ freedom });
              }}
            />
          )}
        </FloatingPopover>
      )}
    </div>
  );
}
