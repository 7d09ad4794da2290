import { describe, expect, it } from "vitest";

import type { FileNode } from "../../bridge";
import { fileIconStyle } from "./editorLanguage";
import { initialExpanded, shownPaths, toggled, treeFilter } from "./treeFilter";

function file(relPath: string): FileNode {
  const name = relPath.split("/").at(-1) ?? relPath;
  return { name, path: `/p/${relPath}`, rel_path: relPath, is_dir: false, size: 1, children: [] };
}

function folder(relPath: string, children: FileNode[]): FileNode {
  return { ...file(relPath), is_dir: true, size: 0, children };
}

describe("file marks", () => {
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
