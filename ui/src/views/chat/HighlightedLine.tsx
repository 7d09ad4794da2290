import { memo, type ReactElement } from "react";

import { highlightLine } from "./highlightLine";
import "./syntax.css";

/**
 * One line of code coloured for its language, without its line feed; an empty
 * line draws nothing.
 * A line that did not change is not coloured again when its block is drawn
 * again (the last block of a streaming reply, on every frame).
 */
export const HighlightedLine = memo(function HighlightedLine({
  line,
  language,
}: {
  line: string;
  language: string;
}): ReactElement | null {
  const tokens = highlightLine(line, language);
  if (tokens.length === 0) return null;
  return (
    <>
      {tokens.map((token, index) =>
        token.cls === null ? (
          token.text
        ) : (
          <span
            key={index}
            className={`zv-tok zv-tok--${token.cls}${token.bold ? " zv-tok--bold" : ""}`}
          >
            {token.text}
          </span>
        ),
      )}
    </>
  );
});
