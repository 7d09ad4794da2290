import { describe, expect, it } from "vitest";

import {
  cappedListNote,
  changedFilesCount,
  diffFailureText,
  diffLineKind,
  diffRowAt,
  diffRows,
  indexDiff,
  initialSelection,
  isDeletedStatus,
  linesOfPage,
  linesOfText,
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
    ["Binary files a/logo.png and b/logo.png differ", "binary"],
    ["Binary files /dev/null and b/new file.bin differ", "binary"],
    ["Binary files are not shown here", "plain"],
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
    ["", [""], 0],
    ["one", ["one"], 3],
    ["a\n", ["a", ""], 1],
    ["\n\nlonger line\n", ["", "", "longer line", ""], 11],
    ["x\r\n+y", ["x\r", "+y"], 2],
  ])("indexes %j by line feed, the same lines as splitting it", (text, lines, widest) => {
    const diff = indexDiff(text);
    expect(diff.lineCount).toBe(lines.length);
    expect(diff.widest).toBe(widest);
    expect(Array.from({ length: diff.lineCount }, (_, i) => diffRowAt(diff, i).text)).toEqual(
      lines.map((line) => (line === "" ? " " : line)),
    );
  });

  it("indexes a 200,000-line diff with its longest line and its binary files", () => {
    const lines = Array.from({ length: 200_000 }, (_, i) => `+line ${i}`);
    lines[7] = "Binary files a/x.png and b/x.png differ";
    lines[150_000] = `-${"w".repeat(5000)}`;
    const diff = indexDiff(`${lines.join("\n")}\n`);
    expect(diff.lineCount).toBe(200_001);
    expect(diff.widest).toBe(5001);
    expect(diff.binaryFiles).toBe(1);
    expect(diffRowAt(diff, 199_999)).toEqual({ text: "+line 199999", kind: "added" });
    expect(diffRowAt(diff, 150_000).kind).toBe("removed");
    expect(diffRowAt(diff, 200_000)).toEqual({ text: " ", kind: "plain" });
  });

  it.each([
    ["D", true],
    ["AD", true],
    ["MD", true],
    ["RD", true],
    ["DD", true],
    ["M", false],
    ["A", false],
    ["??", false],
    ["UD", false],
    ["DU", false],
    ["R", false],
  ])("status %s is a file gone from disk: %s", (status, gone) => {
    expect(isDeletedStatus(status)).toBe(gone);
  });

  it.each([
    [120, undefined, null],
    [120, 120, null],
    [120, 121, "Показаны 120 из 121 изменённых файлов"],
    [120, 151, "Показаны 120 из 151 изменённых файлов"],
  ])("a list of %i out of %j changed files notes %j", (listed, total, note) => {
    expect(cappedListNote(listed, total)).toBe(note);
  });

  it.each([
    [120, 120, "(120 файлов)"],
    [120, 121, "(120 из 121 файла)"],
    [120, 151, "(120 из 151 файла)"],
    [120, 125, "(120 из 125 файлов)"],
  ])("a header of %i out of %i reads %s", (count, total, text) => {
    expect(changedFilesCount(count, total)).toBe(text);
  });

  it.each([
    [0, "(0 файлов)"],
    [1, "(1 файл)"],
    [2, "(2 файла)"],
    [4, "(4 файла)"],
    [5, "(5 файлов)"],
    [11, "(11 файлов)"],
    [21, "(21 файл)"],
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

describe("a diff of which one page has arrived", () => {
  const page = {
    lines: ["@@ -1 +1 @@", "-old", ""],
    from_line: 1,
    total_lines: 6,
    widest: 40,
    binary_files: 1,
  };
  it.each<[number, string, string]>([
    [0, " ", "plain"],
    [1, "@@ -1 +1 @@", "hunk"],
    [2, "-old", "removed"],
    [3, " ", "plain"],
    [4, " ", "plain"],
    [5, " ", "plain"],
  ])("row %i is %j (%s); the rest waits blank", (index, text, kind) => {
    expect(linesOfPage(page).rowAt(index)).toEqual({ text, kind });
  });

  it("takes the whole diff's height, width and binary count from the page", () => {
    expect(linesOfPage(page)).toMatchObject({ lineCount: 6, widest: 40, binaryFiles: 1 });
    const whole = linesOfText("a\n+b\n");
    expect(whole).toMatchObject({ lineCount: 3, widest: 2, binaryFiles: 0 });
    expect(whole.rowAt(1)).toEqual({ text: "+b", kind: "added" });
  });
});
