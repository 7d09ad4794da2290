import { describe, expect, it } from "vitest";

import {
  changedFilesCount,
  diffFailureText,
  diffLineKind,
  diffRows,
  initialSelection,
} from "./diffLines";

describe("diff lines", () => {
  it.each([
    ["+const a = 1;", "added"],
    ["+", "added"],
    ["+++ b/src/main.ts", "plain"],
    ["++ b", "added"],
    ["-old line", "removed"],
    ["--- a/src/main.ts", "plain"],
    ["--- /dev/null", "plain"],
    ["@@ -1,3 +1,4 @@ fn main()", "hunk"],
    ["diff --git a/x b/x", "meta"],
    ["index 83db48f..bf269f4 100644", "meta"],
    ["indexed", "plain"],
    [" context line", "plain"],
    ["\\ No newline at end of file", "plain"],
    ["Нет несохранённых изменений относительно HEAD.", "plain"],
  ])("%j is coloured %s", (line, kind) => {
    expect(diffLineKind(line)).toBe(kind);
  });

  it("splits at line feeds and keeps empty lines as one blank", () => {
    expect(diffRows("@@ -0,0 +1,2 @@\n+a\n\n+b\n")).toEqual([
      { text: "@@ -0,0 +1,2 @@", kind: "hunk" },
      { text: "+a", kind: "added" },
      { text: " ", kind: "plain" },
      { text: "+b", kind: "added" },
      { text: " ", kind: "plain" },
    ]);
  });

  it.each([
    [0, "(0 файлов)"],
    [1, "(1 файл)"],
    [2, "(2 файлов)"],
    [4, "(4 файлов)"],
    [21, "(21 файлов)"],
    [120, "(120 файлов)"],
  ])("%i changed files read %s", (count, text) => {
    expect(changedFilesCount(count)).toBe(text);
  });

  it.each([
    ["Ошибка git diff: No such file or directory", "Ошибка git diff: No such file or directory"],
    [new Error("сбой моста"), "сбой моста"],
    [new Error(""), "Error"],
    [42, "42"],
  ])("a refused diff %j reads with the prefix", (error, message) => {
    expect(diffFailureText(error)).toBe(`Не удалось получить diff: ${message}`);
  });

  it.each([
    ["src/b.ts", [{ path: "a.ts" }], "src/b.ts"],
    [null, [{ path: "a.ts" }, { path: "b.ts" }], "a.ts"],
    [null, [], null],
  ])("opening on %j with %j selects %j", (given, files, selected) => {
    expect(initialSelection(given, files)).toBe(selected);
  });
});
