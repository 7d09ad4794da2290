import { describe, expect, it } from "vitest";

import type { FileNode } from "../../bridge";
import { editorLanguage, fileIconStyle } from "./editorLanguage";
import { gutterText, indentAt, lineCount } from "./editorLines";
import { initialExpanded, shownPaths, toggled, treeFilter } from "./treeFilter";

function file(relPath: string): FileNode {
  const name = relPath.split("/").at(-1) ?? relPath;
  return { name, path: `/p/${relPath}`, rel_path: relPath, is_dir: false, size: 1, children: [] };
}

function folder(relPath: string, children: FileNode[]): FileNode {
  return { ...file(relPath), is_dir: true, size: 0, children };
}

describe("editor language and file marks", () => {
  it.each([
    ["README.md", "md"],
    ["page.MDX", "md"],
    ["package.json", "json"],
    ["theme.scss", "css"],
    ["ci.yml", "toml"],
    ["config.yaml", "toml"],
    ["App.TSX", "ts"],
    ["vite.config.mjs", "js"],
    ["build.cjs", "js"],
    ["main.py", "python"],
    ["lib.rs", "rust"],
    ["main.go", "go"],
    ["archive.tar.GZ", "gz"],
    ["Makefile", "text"],
  ])("%s is coloured as %s", (name, language) => {
    expect(editorLanguage(name)).toBe(language);
  });

  it.each([
    ["main.RS", "code", "#E87A5E"],
    ["App.tsx", "code", "#68B5F0"],
    ["index.mjs", "code", "#E8C56E"],
    ["setup.py", "code", "#7DC98A"],
    ["site.scss", "code", "#C399E8"],
    ["Cargo.toml", "braces", "#d9a441"],
    ["docker-compose.YML", "braces", "#d9a441"],
    ["notes.txt", "plain", "var(--muted)"],
    // .cjs is coloured as JavaScript but has no mark of its own.
    ["build.cjs", "plain", "var(--muted)"],
  ])("%s gets the %s mark in %s", (name, kind, color) => {
    expect(fileIconStyle(name)).toEqual({ kind, color });
  });
});

describe("editor lines", () => {
  it.each([
    ["", 1],
    ["one", 1],
    ["a\nb", 2],
    ["a\nb\n", 3],
    ["\r\n\r\n", 3],
  ])("%j has %i lines", (text, lines) => {
    expect(lineCount(text)).toBe(lines);
  });

  it("numbers the first 5,000 lines only", () => {
    expect(gutterText(3)).toBe("1\n2\n3");
    const long = gutterText(6000).split("\n");
    expect(long).toHaveLength(5000);
    expect(long.at(-1)).toBe("5000");
  });

  it.each([
    ["caret inside a line", "ab", 1, 1, "a  b", 3],
    ["a selection is replaced", "abcd", 1, 3, "a  d", 3],
    ["at the end", "x", 1, 1, "x  ", 3],
    ["across lines", "a\nb\nc", 1, 4, "a  c", 3],
  ])("Tab: %s", (_case, text, start, end, result, caret) => {
    expect(indentAt(text, start, end)).toEqual({ text: result, caret });
  });
});

describe("tree filter", () => {
  const tree = [
    folder("src", [
      folder("src/ui", [file("src/ui/Button.tsx"), file("src/ui/theme.css")]),
      file("src/main.ts"),
    ]),
    folder("docs", [file("docs/guide.md")]),
    folder("empty", []),
    file("README.md"),
  ];
  const names = (filter: string) =>
    [...shownPaths(tree, filter)].map((path) => path.slice("/p/".length)).sort();

  it.each([
    ["button", ["src", "src/ui", "src/ui/Button.tsx"]],
    ["src/ui/th", ["src", "src/ui", "src/ui/theme.css"]],
    [".md", ["README.md", "docs", "docs/guide.md"]],
    ["ui/", ["src", "src/ui", "src/ui/Button.tsx", "src/ui/theme.css"]],
    ["guide", ["docs", "docs/guide.md"]],
    ["empty", ["empty"]],
    // Words of the listing's own format match nothing.
    ["is_dir", []],
    ["children", []],
    ["/p/", []],
  ])("%j leaves %j", (filter, visible) => {
    expect(names(filter)).toEqual(visible);
  });

  it("trims and lower-cases the search text", () => {
    expect(treeFilter("  Src/UI ")).toBe("src/ui");
    expect(treeFilter("   ")).toBe("");
  });

  it.each([
    ["file then two folders", [file("a.txt"), folder("b", []), folder("c", [])], ["/p/b", "/p/c"]],
    [
      "four folders",
      [folder("a", []), folder("b", []), folder("c", []), folder("d", [])],
      ["/p/a", "/p/b", "/p/c"],
    ],
    ["files only", [file("a.txt")], []],
  ])("starts expanded with %s", (_case, nodes, expanded) => {
    expect([...initialExpanded(nodes)]).toEqual(expanded);
  });

  it("toggles one folder in the expanded set without changing the given set", () => {
    const start = new Set(["/p/a"]);
    expect([...toggled(start, "/p/a")]).toEqual([]);
    expect([...toggled(start, "/p/b")]).toEqual(["/p/a", "/p/b"]);
    expect([...start]).toEqual(["/p/a"]);
  });
});
