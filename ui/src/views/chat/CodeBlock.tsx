import { Check, Copy, FileDown, Undo2 } from "lucide-react";
import { memo, useCallback, useEffect, useRef, useState, type ReactElement } from "react";

import { APPLIED_CONFIRM_MS, CHAT_TEXT, COPIED_CONFIRM_MS } from "./chatTexts";
import { HighlightedLine } from "./HighlightedLine";
import { LazyBlock } from "./LazyBlock";
import {
  lastNonEmptyLineOf,
  lineBlocksFrom,
  lineInBlock,
  sameLines,
  type CodeSegment,
} from "./replySegments";
import { useGrowingSplit } from "./useGrowingSplit";

/**
 * Applies a code block's code to a file (its own, or the open editor tab's,
 * after `confirm` with that file's name). Resolves with a way to undo the
 * write when one was made.
 */
export type ApplyCodeBlock = (
  code: string,
  language: string,
  fileName: string | null,
  confirm: (fileName: string) => Promise<boolean>,
) => unknown;

/** The texts of applying a block to a file without a name of its own. */
export const APPLY_TEXT = {
  get question() {
    return CHAT_TEXT.replaceQuestion;
  },
  get write() {
    return CHAT_TEXT.write;
  },
  get cancel() {
    return CHAT_TEXT.cancel;
  },
  get undo() {
    return CHAT_TEXT.undo;
  },
};

interface WriteQuestion {
  fileName: string;
  answer: (yes: boolean) => void;
}

/** The undo of a write, when the apply operation resolved with one. */
function undoOf(result: unknown): (() => Promise<boolean>) | null {
  if (typeof result !== "object" || result === null || !("undo" in result)) return null;
  const { undo } = result;
  return typeof undo === "function" ? (undo as () => Promise<boolean>) : null;
}

/** A confirmation that shows for a while after a press; a newer press starts it again. */
function useConfirmation(durationMs: number): [boolean, () => void] {
  const [shown, setShown] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );
  const show = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    setShown(true);
    timer.current = setTimeout(() => {
      timer.current = null;
      setShown(false);
    }, durationMs);
  };
  return [shown, show];
}

interface CodeRowsProps {
  /** The number of the first line, from 0. */
  start: number;
  lines: readonly string[];
  language: string;
  /** The line (within the block) the caret follows, or -1. */
  caretLine: number;
  /** One of several blocks: drawn and laid out only near the viewport. */
  blocked: boolean;
  /** Drawn at once, near the viewport or not (the reply's last blocks). */
  eager: boolean;
}

/** The height of a row of code before it is drawn (12 px at a line height of 1.6). */
const CODE_ROW_ESTIMATE_PX = 19.2;
/** The height of a code block's header and frame before it is drawn. */
const CODE_FRAME_ESTIMATE_PX = 36;

/** The height a code block of `lines` lines is given before it is drawn. */
export function codeBlockEstimatePx(lines: number): number {
  return CODE_FRAME_ESTIMATE_PX + lines * CODE_ROW_ESTIMATE_PX;
}

/**
 * The numbers of `count` lines from line `start` (from 0), one a line, so that
 * a run of lines carries its numbers as one text beside its code.
 *
 * @example lineNumbersText(40, 3) // "41\n42\n43\n"
 */
function lineNumbersText(start: number, count: number): string {
  let text = "";
  for (let line = start + 1; line <= start + count; line++) text += `${line}\n`;
  return text;
}

/**
 * A run of numbered, coloured lines, drawn again only when its own lines
 * change. The numbers are one column and the lines one preformatted text, each
 * line ending in its line feed: a box for each line's number and one for its
 * text made a streaming reply's frames slow in a window that paints in
 * software, where a frame lays out some 30 new lines.
 */
const CodeRows = memo(
  function CodeRows({
    start,
    lines,
    language,
    caretLine,
    blocked,
    eager,
  }: CodeRowsProps): ReactElement {
    // Kept while the lines are, so that a block that stops being eager is not drawn again.
    const draw = useCallback(
      () => (
        <>
          <div className="zv-code__numbers" aria-hidden="true">
            {lineNumbersText(start, lines.length)}
          </div>
          <div className="zv-code__lines">
            {lines.map((line, index) => (
              <span className="zv-code__line" key={index}>
                <HighlightedLine line={line} language={language} />
                {index === caretLine && <StreamingCaret />}
                {"\n"}
              </span>
            ))}
          </div>
        </>
      ),
      [lines, caretLine, start, language],
    );
    if (!blocked) return <div className="zv-code__rows">{draw()}</div>;
    return (
      <LazyBlock
        eager={eager}
        estimatePx={lines.length * CODE_ROW_ESTIMATE_PX}
        className="zv-block zv-code__rows"
        draw={draw}
      />
    );
  },
  (before, after) =>
    before.start === after.start &&
    before.language === after.language &&
    before.caretLine === after.caretLine &&
    before.blocked === after.blocked &&
    before.eager === after.eager &&
    sameLines(before.lines, after.lines),
);

interface CodeBlockProps {
  segment: CodeSegment;
  /** Offered when given. */
  onApply?: ApplyCodeBlock | undefined;
  /** The streaming caret stands after the last non-empty line. */
  caret: boolean;
  /** How many of the last blocks of rows are drawn at once. */
  eagerBlocks: number;
}

function CodeBlockView({ segment, onApply, caret, eagerBlocks }: CodeBlockProps): ReactElement {
  const [applied, showApplied] = useConfirmation(APPLIED_CONFIRM_MS);
  const [copied, showCopied] = useConfirmation(COPIED_CONFIRM_MS);
  const [question, setQuestion] = useState<WriteQuestion | null>(null);
  const [undo, setUndo] = useState<(() => Promise<boolean>) | null>(null);
  // A block still being written is split again only from its last run of lines.
  const { blocks } = useGrowingSplit(segment.code, lineBlocksFrom);
  const caretLine = caret ? lastNonEmptyLineOf(blocks) : -1;

  const copy = () => {
    // A failed copy (no clipboard, no permission) is ignored.
    const clipboard = navigator.clipboard as Clipboard | undefined;
    clipboard?.writeText(segment.code).then(showCopied, () => undefined);
  };

  return (
    <div className="zv-code" data-testid="code-block">
      <div className="zv-code__header">
        <span className="zv-code__lang">
          {(segment.lang || CHAT_TEXT.codeFallback).toUpperCase()}
        </span>
        {segment.file !== null && <span className="zv-code__file">{segment.file}</span>}
        <span className="zv-code__actions">
          {onApply && (
            <button
              type="button"
              className="zv-code__button"
              onClick={() => {
                question?.answer(false);
                const ask = (fileName: string) =>
                  new Promise<boolean>((resolve) => {
                    setQuestion({
                      fileName,
                      answer: (yes) => {
                        setQuestion(null);
                        resolve(yes);
                      },
                    });
                  });
                // "Применено" only once the write succeeded.
                void Promise.resolve(onApply(segment.code, segment.lang, segment.file, ask)).then(
                  (result) => {
                    const made = undoOf(result);
                    if (made === null) return;
                    showApplied();
                    setUndo(() => made);
                  },
                  () => undefined,
                );
              }}
            >
              {applied ? <Check size={13} /> : <FileDown size={13} />}
              {applied ? CHAT_TEXT.applied : CHAT_TEXT.applyToFile}
            </button>
          )}
          {undo !== null && (
            <button
              type="button"
              className="zv-code__button"
              data-testid="code-apply-undo"
              onClick={() => {
                void undo().then((done) => {
                  if (done) setUndo(null);
                });
              }}
            >
              <Undo2 size={13} />
              {APPLY_TEXT.undo}
            </button>
          )}
          <button type="button" className="zv-code__button" onClick={copy}>
            {copied ? <Check size={13} /> : <Copy size={13} />}
            {copied ? CHAT_TEXT.copied : CHAT_TEXT.copy}
          </button>
        </span>
      </div>
      {question !== null && (
        <div className="zv-code__question" role="alertdialog" data-testid="code-apply-question">
          <span>
            {APPLY_TEXT.question} <strong>{question.fileName}</strong>?
          </span>
          <button
            type="button"
            className="zv-code__button"
            onClick={() => {
              question.answer(true);
            }}
          >
            {APPLY_TEXT.write}
          </button>
          <button
            type="button"
            className="zv-code__button"
            onClick={() => {
              question.answer(false);
            }}
          >
            {APPLY_TEXT.cancel}
          </button>
        </div>
      )}
      <div className="zv-code__body">
        {blocks.map((block, index) => (
          <CodeRows
            key={block.start}
            start={block.start}
            lines={block.lines}
            language={segment.lang}
            caretLine={lineInBlock(block, caretLine)}
            blocked={blocks.length > 1}
            eager={index >= blocks.length - eagerBlocks}
          />
        ))}
      </div>
    </div>
  );
}

/**
 * A code block of a reply: header with language, file and buttons; numbered,
 * coloured lines. A streaming reply is split afresh on every fragment, so a
 * block whose code has not changed is not drawn again, and in a block that
 * grows only its last run of lines is.
 */
export const CodeBlock = memo(
  CodeBlockView,
  (before, after) =>
    before.caret === after.caret &&
    before.eagerBlocks === after.eagerBlocks &&
    before.onApply === after.onApply &&
    before.segment.code === after.segment.code &&
    before.segment.lang === after.segment.lang &&
    before.segment.file === after.segment.file,
);

/** The blinking caret after the text of a reply that is still arriving. */
export function StreamingCaret(): ReactElement {
  return (
    <span className="zv-chat-caret" data-testid="streaming-caret" aria-hidden="true">
      ▍
    </span>
  );
}
