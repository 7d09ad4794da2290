import { LanguageSupport } from "@codemirror/language";
import { EditorSelection, EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { describe, expect, it } from "vitest";

import {
  editorExtensions,
  insertTwoSpaces,
  loadedLanguage,
  loadLanguage,
  textOf,
  textPrefixOf,
} from "./editorSetup";
import { lineSeparatorOf } from "./lineSeparator";
import { coreQueryOf, markedRuns, rankPaths } from "./quickOpenSearch";
import { highlightWindow, REHIGHLIGHT_PAUSE_MS, WINDOW_HIGHLIGHT_FROM } from "./windowHighlight";

const noHooks = { onSave: () => undefined, onChange: () => undefined };

/** An editor state as the editor makes it for a file's text. */
function stateOf(text: string): EditorState {
  return EditorState.create({ doc: text, extensions: editorExtensions(text, false, noHooks) });
}

describe("line separators", () => {
  it.each<[string, string, string]>([
    ["LF", "a\nb\n", "\n"],
    ["CR LF", "a\r\nb\r\n", "\r\n"],
    ["CR LF without a final one", "a\r\nb", "\r\n"],
    ["old CR", "a\rb\r", "\r"],
    ["mixed CR LF and LF", "a\r\nb\nc\r\n", "\n"],
    ["a lone CR in a CR LF file", "a\r\nb\rc\r\n", "\n"],
    ["one line", "abc", "\n"],
    ["empty", "", "\n"],
  ])("%s: the separator is kept and the text comes back byte for byte", (_case, text, sep) => {
    expect(lineSeparatorOf(text)).toBe(sep);
    const state = stateOf(text);
    expect(textOf(state)).toBe(text);
    // A new line typed at the end uses the file's own separator.
    const typed = state.update({
      changes: { from: state.doc.length, insert: state.lineBreak + "x" },
    }).state;
    expect(textOf(typed)).toBe(`${text}${sep}x`);
  });

  it("an edit in the middle of a CR LF file changes only the edited bytes", () => {
    const text = "one\r\ntwo\r\nthree\r\n";
    const state = stateOf(text);
    const line = state.doc.line(2);
    const edited = state.update({ changes: { from: line.from, to: line.to, insert: "TWO" } }).state;
    expect(textOf(edited)).toBe("one\r\nTWO\r\nthree\r\n");
  });
});

describe("the beginning of the editor's text", () => {
  it.each<[string, string]>([
    ["CR LF, a limit inside a line break", "ab\r\ncd\r\n"],
    ["LF", "ab\ncd\n"],
    ["old CR", "ab\rcd\r"],
    ["empty lines", "\r\n\r\n\r\n"],
    ["one line", "abc"],
    ["empty", ""],
  ])("%s: each limit gives the whole text's first characters", (_case, text) => {
    const state = stateOf(text);
    for (let limit = 0; limit <= text.length + 1; limit++)
      expect(textPrefixOf(state, limit)).toBe(text.slice(0, limit));
  });
});

describe("Tab", () => {
  it("puts two spaces in place of every selection, each caret after them", () => {
    let state = stateOf("abcd\nefgh");
    state = state.update({
      selection: EditorSelection.create([EditorSelection.range(0, 2), EditorSelection.cursor(7)]),
    }).state;
    insertTwoSpaces({
      state,
      dispatch: (transaction) => {
        state = transaction.state;
      },
    });
    expect(textOf(state)).toBe("  cd\nef  gh");
    expect(state.selection.ranges.map((range) => [range.from, range.to])).toEqual([
      [2, 2],
      [9, 9],
    ]);
  });

  it("does nothing in a read-only file", () => {
    const text = "abc";
    const state = EditorState.create({
      doc: text,
      extensions: editorExtensions(text, true, noHooks),
    });
    expect(insertTwoSpaces({ state, dispatch: () => undefined })).toBe(false);
  });
});

describe("quick-open ranking", () => {
  const paths = [
    "README.md",
    "src/store/editor.ts",
    "src/views/ide/EditorPane.tsx",
    "docs/editing.md",
    "src/main.ts",
  ];

  it.each<[string, string]>([
    ["  Main src ", "main"],
    ["EDIT", "edit"],
    ["", ""],
  ])("the core filters %j by %j", (query, core) => {
    expect(coreQueryOf(query)).toBe(core);
  });

  it("puts the closest match first, finds words in any order, and shows the first paths without a query", () => {
    expect(rankPaths("editor.ts", paths)[0]?.path).toBe("src/store/editor.ts");
    expect(rankPaths("main src", paths).map((item) => item.path)).toEqual(["src/main.ts"]);
    expect(rankPaths("zzz", paths)).toEqual([]);
    expect(rankPaths("", paths, 2)).toEqual([
      { path: "README.md", matched: [] },
      { path: "src/store/editor.ts", matched: [] },
    ]);
    const [first] = rankPaths("readme", ["docs/README.md"]);
    expect(markedRuns("docs/README.md", first?.matched ?? [])).toEqual([
      { text: "docs/", matched: false },
      { text: "README", matched: true },
      { text: ".md", matched: false },
    ]);
  });
});

describe("languages", () => {
  it.each<[string, boolean]>([
    ["App.TSX", true],
    ["lib.rs", true],
    ["main.py", true],
    ["config.yaml", true],
    ["CMakeLists.txt", true],
    ["notes.unknown-kind", false],
  ])("%s has a language: %s", async (name, known) => {
    expect((await loadLanguage(name)) !== null).toBe(known);
  });

  it("is there without loading once one editor loaded it, so a new editor opens coloured", async () => {
    // Go is loaded by no other test of this file.
    expect(loadedLanguage("main.go")).toBeUndefined();
    expect(loadedLanguage("notes.unknown-kind")).toBeNull();
    await loadLanguage("server.go");
    expect(loadedLanguage("main.go")).toBeInstanceOf(LanguageSupport);
    // A large file gets the window's colouring, as when it is loaded.
    expect(loadedLanguage("main.go", WINDOW_HIGHLIGHT_FROM)).not.toBeInstanceOf(LanguageSupport);
    expect(loadedLanguage("main.go", WINDOW_HIGHLIGHT_FROM)).not.toBeNull();
  });
});

describe("large documents are coloured by the window on screen", () => {
  const lines = (count: number, separator: string) =>
    Array.from({ length: count }, (_, i) => `const v${String(i)} = "s"; // ${String(i)}`).join(
      separator,
    );

  it.each<[string, number, number, number]>([
    // viewport from line, viewport to line → parsed from line, to line
    ["at the top", 1, 40, 1],
    ["a lead of 200 lines", 500, 540, 300],
    ["the lead stops at the first line", 150, 190, 1],
  ])("the window %s", (_case, firstLine, lastLine, fromLine) => {
    const state = EditorState.create({ doc: lines(1000, "\n") });
    const viewport = {
      from: state.doc.line(firstLine).from + 3,
      to: state.doc.line(lastLine).from + 2,
    };
    expect(highlightWindow(state, viewport)).toEqual({
      from: state.doc.line(fromLine).from,
      to: state.doc.line(lastLine).to,
    });
  });

  it.each<[number, boolean]>([
    [524_287, false],
    [524_288, true],
  ])("a document of %i characters is coloured by the window: %s", async (size, windowed) => {
    const language = await loadLanguage("big.ts", size);
    expect(language instanceof LanguageSupport).toBe(!windowed);
  });

  it.each<[string, string]>([
    ["LF", "\n"],
    ["CR LF", "\r\n"],
  ])("%s lines get the token colours at their own positions", async (_case, separator) => {
    const pause = () => new Promise((resolve) => setTimeout(resolve, REHIGHLIGHT_PAUSE_MS + 20));
    const text = lines(30_000, separator);
    expect(text.length).toBeGreaterThan(WINDOW_HIGHLIGHT_FROM);
    const language = await loadLanguage("big.ts", text.length);
    const full = await loadLanguage("small.ts", 10);
    expect(language).not.toBe(null);
    expect(full).not.toBe(null);
    const parent = document.createElement("div");
    document.body.append(parent);
    const view = new EditorView({
      parent,
      state: EditorState.create({
        doc: text,
        extensions: [EditorState.lineSeparator.of(separator), language ?? []],
      }),
    });
    // The keyword of the first line and of a line typed at the top are marked.
    const marked = () =>
      [...view.contentDOM.querySelectorAll(".cm-line")]
        .slice(0, 2)
        .map((line) => line.querySelector("span")?.textContent);
    expect(marked()).toEqual(["const", "const"]);
    // A key only moves the colours with the text; the typed line is coloured
    // once typing pauses.
    view.dispatch({ changes: { from: 0, insert: `let typed = 1;${separator}` } });
    expect(marked()).toEqual([undefined, "const"]);
    await pause();
    expect(marked()).toEqual(["let", "const"]);
    expect(view.state.sliceDoc().length).toBe(text.length + 14 + separator.length);
    // A string opened and closed again inside the window, keys with no pause
    // between them: the reused parse colours every line as a fresh one does.
    const at = view.state.doc.line(5).from;
    view.dispatch({ changes: { from: at, insert: '"' } });
    view.dispatch({ changes: { from: at, to: at + 1 } });
    view.dispatch({ changes: { from: view.state.doc.line(3).to, insert: " /* c */" } });
    await pause();
    const fresh = new EditorView({
      parent,
      state: EditorState.create({
        doc: view.state.doc,
        extensions: [EditorState.lineSeparator.of(separator), language ?? []],
      }),
    });
    const html = (shown: EditorView) =>
      [...shown.contentDOM.querySelectorAll(".cm-line")].slice(0, 20).map((line) => line.innerHTML);
    expect(html(view)).toEqual(html(fresh));
    expect(html(view)[2]).toContain("/* c */");
    fresh.destroy();
    view.destroy();
    parent.remove();
  });
});
