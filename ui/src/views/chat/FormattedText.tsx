import { Fragment, memo, useCallback, type ReactElement, type ReactNode } from "react";

import { CodeBlock, codeBlockEstimatePx, StreamingCaret, type ApplyCodeBlock } from "./CodeBlock";
import { formatLine, type InlineSpan } from "./formattedLine";
import { LazyBlock, SkipOffScreen } from "./LazyBlock";
import {
  eagerBlocksOf,
  lastNonEmptyLineOf,
  lineCount,
  lineBlocksFrom,
  lineInBlock,
  sameLines,
  splitReplyFrom,
  type ReplySegment,
} from "./replySegments";
import { useGrowingSplit } from "./useGrowingSplit";

function Spans({ spans }: { spans: readonly InlineSpan[] }): ReactElement {
  return (
    <>
      {spans.map((span, index) =>
        span.kind === "code" ? (
          <code key={index} className="zv-inline-code">
            {span.text}
          </code>
        ) : span.kind === "bold" ? (
          <strong key={index}>{span.text}</strong>
        ) : (
          <Fragment key={index}>{span.text}</Fragment>
        ),
      )}
    </>
  );
}

/** A line of text; one that did not change is not drawn again with its block. */
const TextLine = memo(function TextLine({
  line,
  withCaret,
}: {
  line: string;
  /** The streaming caret follows this line. */
  withCaret: boolean;
}): ReactElement {
  const shown = formatLine(line);
  const caret: ReactNode = withCaret && <StreamingCaret />;
  switch (shown.kind) {
    case "gap":
      return <div className="zv-text__gap">{caret}</div>;
    case "small-heading":
      return (
        <h4 className="zv-text__h3">
          <Spans spans={shown.spans} />
          {caret}
        </h4>
      );
    case "heading":
      return (
        <h3 className="zv-text__h2">
          <Spans spans={shown.spans} />
          {caret}
        </h3>
      );
    case "bullet":
      return (
        <div className="zv-text__bullet">
          <span className="zv-text__bullet-mark" aria-hidden="true" />
          <span>
            <Spans spans={shown.spans} />
            {caret}
          </span>
        </div>
      );
    case "paragraph":
      return (
        <p className="zv-text__p">
          <Spans spans={shown.spans} />
          {caret}
        </p>
      );
  }
});

/** The height a block of text is given before it is drawn, per line. */
const TEXT_LINE_ESTIMATE_PX = 24;

/** A block of a stretch of text, drawn again only when its own lines change. */
const TextBlock = memo(
  function TextBlock({
    lines,
    caretLine,
    blocked,
    eager,
  }: {
    lines: readonly string[];
    /** The line (within the block) the caret follows, or -1. */
    caretLine: number;
    /** One of several blocks: drawn and laid out only near the viewport. */
    blocked: boolean;
    /** Drawn at once, near the viewport or not (the reply's last blocks). */
    eager: boolean;
  }): ReactElement {
    // Kept while the lines are, so that a block that stops being eager is not drawn again.
    const draw = useCallback(
      () =>
        lines.map((line, index) => (
          <TextLine key={index} line={line} withCaret={index === caretLine} />
        )),
      [lines, caretLine],
    );
    if (!blocked) return <>{draw()}</>;
    return (
      <LazyBlock
        eager={eager}
        estimatePx={lines.length * TEXT_LINE_ESTIMATE_PX}
        className="zv-block"
        draw={draw}
      />
    );
  },
  (before, after) =>
    before.caretLine === after.caretLine &&
    before.blocked === after.blocked &&
    before.eager === after.eager &&
    sameLines(before.lines, after.lines),
);

/** A stretch of text; unchanged stretches are not drawn again while a reply streams. */
const TextSegmentView = memo(function TextSegmentView({
  text,
  caret,
  eagerBlocks,
}: {
  text: string;
  caret: boolean;
  /** How many of the last blocks are drawn at once. */
  eagerBlocks: number;
}): ReactElement {
  const { blocks } = useGrowingSplit(text, lineBlocksFrom);
  const caretLine = caret ? lastNonEmptyLineOf(blocks) : -1;
  return (
    <div className="zv-text">
      {blocks.map((block, index) => (
        <TextBlock
          key={block.start}
          lines={block.lines}
          caretLine={lineInBlock(block, caretLine)}
          blocked={blocks.length > 1}
          eager={index >= blocks.length - eagerBlocks}
        />
      ))}
    </div>
  );
});

/** Segments beyond this many are drawn only near the viewport, all but the last few. */
const SEGMENTS_DRAWN_AT_ONCE = 6;
/** The reply's last segments, drawn at once wherever the view is. */
const EAGER_SEGMENTS = 3;

/** Estimates by segment: a finished segment keeps its object while the reply grows. */
const estimates = new WeakMap<ReplySegment, number>();

/** The height a segment is given before it is drawn. */
function segmentEstimatePx(segment: ReplySegment): number {
  let estimate = estimates.get(segment);
  if (estimate === undefined) {
    estimate =
      segment.kind === "code"
        ? codeBlockEstimatePx(lineCount(segment.code))
        : lineCount(segment.text) * TEXT_LINE_ESTIMATE_PX;
    estimates.set(segment, estimate);
  }
  return estimate;
}

/**
 * A reply's text: headings, bullets and paragraphs with code and bold spans, and
 * code blocks; while it streams, a caret after the last non-empty line of the
 * last segment.
 */
export function FormattedText({
  text,
  streaming,
  onApplyCode,
}: {
  text: string;
  streaming: boolean;
  /** Code blocks offer "Применить в файл" when given. */
  onApplyCode?: ApplyCodeBlock | undefined;
}): ReactElement {
  // Each fragment splits again only what follows the last closing fence;
  // finished segments keep their objects and are not drawn again.
  const { segments } = useGrowingSplit(text, splitReplyFrom);
  const eager = eagerBlocksOf(segments);
  const last = segments.length - 1;
  // A reply of many segments (a heading, a list and a code block, over and
  // over) draws each segment, its code block's header included, only near
  // the viewport, as it does the blocks of a long segment.
  const lazy = segments.length > SEGMENTS_DRAWN_AT_ONCE;
  return (
    <SkipOffScreen.Provider value={!streaming}>
      <div className="zv-formatted">
        {segments.map((segment, index) => {
          const draw = () =>
            segment.kind === "code" ? (
              <CodeBlock
                segment={segment}
                onApply={onApplyCode}
                caret={streaming && index === last}
                eagerBlocks={eager[index] ?? 0}
              />
            ) : (
              <TextSegmentView
                text={segment.text}
                caret={streaming && index === last}
                eagerBlocks={eager[index] ?? 0}
              />
            );
          if (!lazy) return <Fragment key={index}>{draw()}</Fragment>;
          const eagerSegment = index > last - EAGER_SEGMENTS;
          return (
            <LazyBlock
              key={index}
              eager={eagerSegment}
              // The last segments are drawn at once and need no estimate.
              estimatePx={eagerSegment ? 0 : segmentEstimatePx(segment)}
              className="zv-segment"
              draw={draw}
            />
          );
        })}
      </div>
    </SkipOffScreen.Provider>
  );
}
