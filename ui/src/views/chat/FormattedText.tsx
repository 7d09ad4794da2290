import { Fragment, memo, useMemo, type ReactElement, type ReactNode } from "react";

import { CodeBlock, StreamingCaret, lastNonEmptyLine, type ApplyCodeBlock } from "./CodeBlock";
import { formatLine, type InlineSpan } from "./formattedLine";
import { splitReplySegments } from "./replySegments";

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

function TextLine({ line, caret }: { line: string; caret: ReactNode }): ReactElement {
  const shown = formatLine(line);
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
}

/** A stretch of text; unchanged stretches are not drawn again while a reply streams. */
const TextSegmentView = memo(function TextSegmentView({
  text,
  caret,
}: {
  text: string;
  caret: boolean;
}): ReactElement {
  const lines = text.split("\n");
  const caretLine = caret ? lastNonEmptyLine(lines) : -1;
  return (
    <div className="zv-text">
      {lines.map((line, index) => (
        <TextLine key={index} line={line} caret={index === caretLine && <StreamingCaret />} />
      ))}
    </div>
  );
});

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
  const segments = useMemo(() => splitReplySegments(text), [text]);
  const last = segments.length - 1;
  return (
    <div className="zv-formatted">
      {segments.map((segment, index) =>
        segment.kind === "code" ? (
          <CodeBlock
            key={index}
            segment={segment}
            onApply={onApplyCode}
            caret={streaming && index === last}
          />
        ) : (
          <TextSegmentView key={index} text={segment.text} caret={streaming && index === last} />
        ),
      )}
    </div>
  );
}
