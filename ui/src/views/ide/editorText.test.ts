import { EditorSelection, EditorState } from "@codemirror/state";
import { describe, expect, it } from "vitest";

import { editorExtensions, insertTwoSpaces, loadLanguage, textOf } from "./editorSetup";
import { lineSeparatorOf } from "./lineSeparator";
import { coreQueryOf, markedRuns, rankPaths } from "./quickOpenSearch";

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
});
