import {
  autocompletion,
  closeBrackets,
  closeBracketsKeymap,
  completionKeymap,
} from "@codemirror/autocomplete";
import { defaultKeymap, history, historyKeymap, indentLess } from "@codemirror/commands";
import {
  bracketMatching,
  foldGutter,
  foldKeymap,
  HighlightStyle,
  indentOnInput,
  LanguageDescription,
  type LanguageSupport,
  syntaxHighlighting,
} from "@codemirror/language";
import { languages } from "@codemirror/language-data";
import { gotoLine, highlightSelectionMatches, search, searchKeymap } from "@codemirror/search";
import {
  Compartment,
  EditorSelection,
  EditorState,
  type Extension,
  type StateCommand,
} from "@codemirror/state";
import {
  crosshairCursor,
  drawSelection,
  dropCursor,
  EditorView,
  highlightActiveLine,
  highlightActiveLineGutter,
  highlightSpecialChars,
  keymap,
  lineNumbers,
  rectangularSelection,
  tooltips,
} from "@codemirror/view";
import { tags } from "@lezer/highlight";

import { textGroup, translate } from "../../i18n";
import { lineSeparatorOf } from "./lineSeparator";
import { steadyCursorWhileTyping } from "./steadyCursor";
import { WINDOW_HIGHLIGHT_FROM, windowHighlighting } from "./windowHighlight";

/**
 * The editor's text as the file's bytes: lines joined by the file's own
 * separator (the document itself joins them with "\n").
 */
export function textOf(state: EditorState): string {
  return state.sliceDoc();
}

/**
 * The first `maxChars` characters of the editor's text, read without the
 * rest: each position of the document gives at least one character (a line
 * break may give two), so that many positions hold them.
 */
export function textPrefixOf(state: EditorState, maxChars: number): string {
  return state.sliceDoc(0, Math.min(maxChars, state.doc.length)).slice(0, maxChars);
}

/** Tab: two spaces in place of every selection, each caret after them. */
export const insertTwoSpaces: StateCommand = ({ state, dispatch }) => {
  if (state.readOnly) return false;
  dispatch(
    state.update(
      state.changeByRange((range) => ({
        changes: { from: range.from, to: range.to, insert: "  " },
        range: EditorSelection.cursor(range.from + 2),
      })),
      { scrollIntoView: true, userEvent: "input" },
    ),
  );
  return true;
};

/** The editor in the palette's colours: every colour is one of the theme's variables. */
const paletteTheme = EditorView.theme({
  "&": {
    height: "100%",
    backgroundColor: "var(--code-bg)",
    color: "var(--ink)",
    fontSize: "13px",
  },
  ".cm-scroller": { fontFamily: "var(--font-mono)", lineHeight: "21px" },
  ".cm-content": { padding: "12px 0", caretColor: "var(--accent)" },
  ".cm-line": { padding: "0 12px" },
  ".cm-cursor, .cm-dropCursor": { borderLeftColor: "var(--accent)" },
  "&.cm-focused": { outline: "none" },
  "&.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground, .cm-selectionBackground, ::selection":
    { backgroundColor: "rgb(var(--accent-rgb) / 0.25)" },
  ".cm-gutters": {
    backgroundColor: "var(--code-bg)",
    color: "rgb(var(--muted-rgb) / 0.8)",
    border: "none",
  },
  ".cm-lineNumbers .cm-gutterElement": { minWidth: "38px", padding: "0 8px 0 4px" },
  ".cm-activeLine": { backgroundColor: "rgb(var(--ink-rgb) / 0.035)" },
  ".cm-activeLineGutter": { backgroundColor: "transparent", color: "var(--ink)" },
  ".cm-selectionMatch": { backgroundColor: "rgb(var(--accent-rgb) / 0.14)" },
  ".cm-searchMatch": {
    backgroundColor: "rgb(var(--accent-rgb) / 0.18)",
    outline: "1px solid rgb(var(--accent-rgb) / 0.45)",
  },
  ".cm-searchMatch.cm-searchMatch-selected": { backgroundColor: "rgb(var(--accent-rgb) / 0.4)" },
  "&.cm-focused .cm-matchingBracket": { backgroundColor: "rgb(var(--accent-rgb) / 0.22)" },
  ".cm-panels": {
    backgroundColor: "var(--surface)",
    color: "var(--ink)",
    borderColor: "var(--zv-border)",
  },
  ".cm-panels.cm-panels-top": { borderBottom: "1px solid var(--zv-border)" },
  ".cm-panel input, .cm-panel button": { fontFamily: "inherit", fontSize: "12px" },
  ".cm-textfield": {
    backgroundColor: "var(--bg)",
    color: "var(--ink)",
    border: "1px solid var(--zv-border)",
    borderRadius: "6px",
  },
  ".cm-button": {
    backgroundImage: "none",
    backgroundColor: "var(--elevated)",
    color: "var(--ink)",
    border: "1px solid var(--zv-border)",
    borderRadius: "6px",
  },
  ".cm-tooltip": {
    backgroundColor: "var(--elevated)",
    color: "var(--ink)",
    border: "1px solid var(--zv-border)",
  },
  ".cm-tooltip-autocomplete ul li[aria-selected]": {
    backgroundColor: "var(--accent-soft)",
    color: "var(--ink)",
  },
  ".cm-foldPlaceholder": {
    backgroundColor: "var(--elevated)",
    color: "var(--muted)",
    border: "none",
  },
  ".cm-specialChar": { color: "var(--accent)" },
});

/** Token colours: the same variables as the chat's code blocks. */
const paletteHighlight = HighlightStyle.define([
  {
    tag: [tags.keyword, tags.modifier, tags.operatorKeyword, tags.controlKeyword],
    color: "var(--zv-tok-keyword)",
  },
  {
    tag: [tags.string, tags.special(tags.string), tags.regexp, tags.character],
    color: "var(--zv-tok-string)",
  },
  { tag: [tags.number, tags.bool, tags.null, tags.atom], color: "var(--zv-tok-number)" },
  {
    tag: [tags.comment, tags.lineComment, tags.blockComment, tags.docComment],
    color: "var(--zv-tok-comment)",
    fontStyle: "italic",
  },
  {
    tag: [tags.typeName, tags.className, tags.namespace, tags.tagName],
    color: "var(--zv-tok-type)",
  },
  {
    tag: [tags.function(tags.variableName), tags.function(tags.propertyName), tags.macroName],
    color: "var(--zv-tok-function)",
  },
  {
    tag: [tags.attributeName, tags.propertyName, tags.labelName],
    color: "var(--zv-tok-attribute)",
  },
  { tag: [tags.heading], color: "var(--zv-tok-keyword)", fontWeight: "bold" },
  { tag: [tags.strong], fontWeight: "bold" },
  { tag: [tags.emphasis], fontStyle: "italic" },
  { tag: [tags.link, tags.url], color: "var(--zv-tok-type)", textDecoration: "underline" },
  { tag: [tags.meta, tags.processingInstruction], color: "var(--zv-tok-attribute)" },
  { tag: [tags.invalid], color: "var(--accent)" },
]);

/** The texts of the search panel and the go-to-line prompt, in the current language. */
function editorPhrases(): Record<string, string> {
  const text = textGroup("findPanel");
  return {
    Find: text.Find,
    Replace: text.Replace,
    next: text.next,
    previous: text.previous,
    all: text.all,
    "match case": text.matchCase,
    regexp: text.regexp,
    "by word": text.byWord,
    replace: text.replace,
    "replace all": text.replaceAll,
    close: text.close,
    "current match": text.currentMatch,
    "replaced $ matches": text.replacedMatches,
    "replaced match on line $": text.replacedOnLine,
    "on line": text.onLine,
    "Go to line": text.goToLine,
    go: text.go,
    "Folded lines": text.foldedLines,
    "Unfolded lines": text.unfoldedLines,
    "Fold line": text.foldLine,
    "Unfold line": text.unfoldLine,
    "Control character": text.controlCharacter,
  };
}

const SAVE_KEYS = ["Ctrl", "Meta"].flatMap((mod) =>
  ["", "Shift-"].flatMap((shift) => ["s", "S"].map((key) => `${shift}${mod}-${key}`)),
);

export interface EditorSetupOptions {
  onSave: () => void;
  onChange: (state: EditorState) => void;
}

/** The parts that change while an editor lives: its language and whether it may be edited. */
export const languageSlot = new Compartment();
export const readOnlySlot = new Compartment();

/** Everything an editor of one file holds, with its language when it is already loaded. */
export function editorExtensions(
  text: string,
  readOnly: boolean,
  options: EditorSetupOptions,
  language: Extension = [],
): Extension[] {
  return [
    EditorState.lineSeparator.of(lineSeparatorOf(text)),
    EditorState.tabSize.of(2),
    EditorState.phrases.of(editorPhrases()),
    EditorState.allowMultipleSelections.of(true),
    readOnlySlot.of(EditorState.readOnly.of(readOnly)),
    languageSlot.of(language),
    lineNumbers(),
    highlightActiveLineGutter(),
    highlightSpecialChars(),
    history(),
    foldGutter(),
    drawSelection(),
    steadyCursorWhileTyping(),
    dropCursor(),
    indentOnInput(),
    syntaxHighlighting(paletteHighlight),
    bracketMatching(),
    closeBrackets(),
    autocompletion(),
    // The editor's pane is laid out on its own (editor.css), which would clip
    // a completion list that reaches past it: lists are shown over the page.
    tooltips({ parent: document.body }),
    rectangularSelection(),
    crosshairCursor(),
    highlightActiveLine(),
    highlightSelectionMatches(),
    search({ top: true }),
    EditorView.contentAttributes.of({
      "aria-label": translate("a11y.codeEditor"),
      spellcheck: "false",
      autocorrect: "off",
      autocapitalize: "off",
    }),
    paletteTheme,
    keymap.of([
      // Ctrl+S or Cmd+S in any letter case, with or without Shift.
      ...SAVE_KEYS.map((key) => ({
        key,
        preventDefault: true,
        run: () => {
          options.onSave();
          return true;
        },
      })),
      { key: "Mod-g", run: gotoLine, preventDefault: true },
      { key: "Tab", run: insertTwoSpaces, shift: indentLess },
      ...closeBracketsKeymap,
      ...defaultKeymap,
      ...searchKeymap,
      ...historyKeymap,
      ...foldKeymap,
      ...completionKeymap,
    ]),
    EditorView.updateListener.of((update) => {
      if (update.docChanged) options.onChange(update.state);
    }),
  ];
}

/** The language description of a file by its name; null for plain text. */
function languageDescriptionOf(name: string): LanguageDescription | null {
  // Names are matched as written first (Makefile, CMakeLists.txt), then in lower case (App.TSX).
  return (
    LanguageDescription.matchFilename(languages, name) ??
    LanguageDescription.matchFilename(languages, name.toLowerCase())
  );
}

/**
 * A loaded language for a document of `size` characters: from the
 * window-colouring bound only the colouring of the lines on screen, so that
 * a key never parses the whole file.
 */
function languageForSize(support: LanguageSupport, size: number): Extension {
  return size >= WINDOW_HIGHLIGHT_FROM
    ? windowHighlighting(support.language, paletteHighlight)
    : support;
}

/**
 * The language of a file when it needs no loading: null for plain text, the
 * language when one editor already loaded it (so that a new editor opens
 * coloured in its first frame), undefined while it has never been loaded.
 */
export function loadedLanguage(name: string, size = 0): Extension | null | undefined {
  const description = languageDescriptionOf(name);
  if (description === null) return null;
  return description.support === undefined ? undefined : languageForSize(description.support, size);
}

/**
 * The language of a file by its name, loaded on demand; null for plain text.
 * A document of `size` characters from the window-colouring bound gets only
 * the colouring of the lines on screen, so that a key never parses the whole file.
 */
export async function loadLanguage(name: string, size = 0): Promise<Extension | null> {
  const description = languageDescriptionOf(name);
  if (description === null) return null;
  try {
    return languageForSize(await description.load(), size);
  } catch {
    return null;
  }
}
