// @vitest-environment node
import { describe, expect, it } from "vitest";
import { elisionLine, isRepositoryMetadata, looksTruncated, shapeForFile } from "./fileEditSafety";

const lines = (count: number) =>
  Array.from({ length: count }, (_, i) => `line ${i + 1}`).join("\n") + "\n";

describe("the written text keeps the file's line ends", () => {
  it.each<[string, string, string | null, string]>([
    ["a new file gets a final line feed", "a\nb", null, "a\nb\n"],
    ["an empty new file stays empty", "", null, ""],
    ["a file with a final line feed keeps it", "a\nb", "x\n", "a\nb\n"],
    ["a file without one stays without", "a\nb", "x", "a\nb"],
    ["CR LF stays CR LF, final one included", "a\nb", "x\r\ny\r\n", "a\r\nb\r\n"],
    ["CR LF in the proposal is not doubled", "a\r\nb", "x\r\ny\r\n", "a\r\nb\r\n"],
    ["CR LF without a final line end", "a\nb", "x\r\ny", "a\r\nb"],
    ["a mostly-LF file stays LF", "a\nb", "x\ny\nz\r\n", "a\nb\n"],
    ["a proposal that already ends in a line feed", "a\n", "x\n", "a\n"],
  ])("%s", (_case, proposed, previous, written) => {
    expect(shapeForFile(proposed, previous)).toBe(written);
  });
});

describe("elision placeholders", () => {
  it.each([
    "...",
    "…",
    "// ... existing code ...",
    "// ...existing code...",
    "# ... rest of the file ...",
    "/* ... previous methods ... */",
    "<!-- ... existing markup ... -->",
    "{/* ... rest unchanged ... */}",
    "-- rest of the file unchanged",
    "// rest of the file remains the same",
    "# remaining code omitted",
    "// Other methods remain unchanged",
    "/* unchanged */",
    "// code omitted for brevity",
    "; … остальное без изменений",
    "// остальной код без изменений",
    "# ... существующий код ...",
  ])("%s is one", (line) => {
    expect(elisionLine(`first\n  ${line}\nlast`)).toBe(line);
  });

  it.each([
    "const rest = args.slice(1); // unchanged input",
    "console.log('...')",
    "// TODO: handle the rest",
    "# values omitted by the caller are null",
    "items...",
    "/** Returns the remaining items. */",
    "// Без изменений — состояние не трогаем",
  ])("%s is not", (line) => {
    expect(elisionLine(`first\n${line}\nlast`)).toBeNull();
  });
});

describe("a proposal that looks cut short", () => {
  it.each<[string, number, number, boolean]>([
    // Lines as a reader counts them (the final line feed starts no line).
    // Fewer than half of the lines, and at least 20 of them removed.
    ["39 → 19: under half, 20 removed", 39, 19, true],
    ["38 → 18: under half, 20 removed", 38, 18, true],
    ["37 → 18: under half, 19 removed", 37, 18, false],
    ["100 → 50: exactly half", 100, 50, false],
    ["100 → 49: under half", 100, 49, true],
    ["10 → 1: under half, 9 removed", 10, 1, false],
  ])("%s", (_case, before, after, truncated) => {
    expect(looksTruncated(lines(after), lines(before))).toBe(truncated);
  });

  it("a new file is judged only by its placeholders", () => {
    expect(looksTruncated("a\n", null)).toBe(false);
    expect(looksTruncated("a\n...\nb\n", null)).toBe(true);
  });
});

describe("repository metadata", () => {
  it.each<[string, boolean]>([
    [".git/config", true],
    [".GIT/hooks/x", true],
    ["sub/.Git/modules/a", true],
    [".git./config", true],
    [".gitignore", false],
    ["docs/x.git/a.md", false],
    ["src/git/a.ts", false],
  ])("%s → %s", (path, metadata) => {
    expect(isRepositoryMetadata(path)).toBe(metadata);
  });
});
