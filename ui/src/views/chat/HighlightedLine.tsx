import type { ReactElement } from "react";

import { highlightLine } from "./highlightLine";
import "./syntax.css";

/** One line of code coloured for its language; an empty line is a line break. */
export function HighlightedLine({
  line,
  language,
}: {
  line: string;
  language: string;
}): ReactElement {
  const tokens = highlightLine(line, language);
  if (tokens.length === 0) return <br />;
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
}
