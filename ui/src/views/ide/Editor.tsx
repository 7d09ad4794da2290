import {
  memo,
  useLayoutEffect,
  useMemo,
  useRef,
  type KeyboardEvent,
  type ReactElement,
} from "react";

import { highlightLine } from "../chat/highlightLine";
import "../chat/syntax.css";
import { editorLanguage } from "./editorLanguage";
import { COLOUR_LINE_LIMIT, gutterText, indentAt, lineCount } from "./editorLines";

/** One coloured line; it is coloured again only when its text or language changes. */
const EditorLine = memo(function EditorLine({
  line,
  language,
}: {
  line: string;
  language: string;
}): ReactElement {
  const tokens = highlightLine(line, language);
  return (
    <div className="zv-editor__line">
      {tokens.length === 0
        ? " "
        : tokens.map((token, index) =>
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
    </div>
  );
});

export interface EditorProps {
  /** The file's name, which picks the colouring language. */
  name: string;
  text: string;
  onChange: (text: string) => void;
  onSave: () => void;
}

/**
 * The text of one file: a transparent text area holding the text and the
 * caret over a coloured copy, with line numbers beside it. Long files
 * (over 3,000 lines) are shown plain, without the coloured copy.
 */
export function Editor({ name, text, onChange, onSave }: EditorProps): ReactElement {
  const inputRef = useRef<HTMLTextAreaElement>(null);
  const gutterRef = useRef<HTMLPreElement>(null);
  const layerRef = useRef<HTMLDivElement>(null);
  /** Where the caret goes once the text changed by a key of ours is in place. */
  const pendingCaret = useRef<number | null>(null);

  const language = editorLanguage(name);
  const lines = lineCount(text);
  const coloured = lines <= COLOUR_LINE_LIMIT;
  const gutter = useMemo(() => gutterText(lines), [lines]);
  const layerLines = useMemo(() => (coloured ? text.split("\n") : null), [coloured, text]);

  useLayoutEffect(() => {
    const input = inputRef.current;
    const caret = pendingCaret.current;
    if (input === null || caret === null) return;
    pendingCaret.current = null;
    input.setSelectionRange(caret, caret);
  }, [text]);

  const followScroll = () => {
    const input = inputRef.current;
    if (input === null) return;
    if (gutterRef.current) gutterRef.current.scrollTop = input.scrollTop;
    if (layerRef.current) {
      layerRef.current.scrollTop = input.scrollTop;
      layerRef.current.scrollLeft = input.scrollLeft;
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "s") {
      event.preventDefault();
      event.stopPropagation();
      onSave();
      return;
    }
    if (
      event.key === "Tab" &&
      !event.shiftKey &&
      !event.ctrlKey &&
      !event.altKey &&
      !event.metaKey
    ) {
      event.preventDefault();
      const input = event.currentTarget;
      const next = indentAt(input.value, input.selectionStart, input.selectionEnd);
      pendingCaret.current = next.caret;
      onChange(next.text);
    }
  };

  return (
    <div className="zv-editor" data-testid="editor">
      <pre className="zv-editor__gutter" ref={gutterRef} aria-hidden="true" data-testid="gutter">
        {gutter}
      </pre>
      <div className="zv-editor__surface">
        {layerLines && (
          <div
            className="zv-editor__layer"
            ref={layerRef}
            aria-hidden="true"
            data-testid="editor-layer"
          >
            <div className="zv-editor__layer-text">
              {layerLines.map((line, index) => (
                <EditorLine key={index} line={line} language={language} />
              ))}
            </div>
          </div>
        )}
        <textarea
          ref={inputRef}
          className={`zv-editor__input${coloured ? " zv-editor__input--over" : ""}`}
          aria-label={name}
          value={text}
          wrap="off"
          spellCheck={false}
          autoCapitalize="off"
          autoComplete="off"
          autoCorrect="off"
          onChange={(event) => {
            onChange(event.target.value);
          }}
          onKeyDown={onKeyDown}
          onScroll={followScroll}
        />
      </div>
    </div>
  );
}
