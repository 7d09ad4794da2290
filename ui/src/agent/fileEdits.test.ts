// @vitest-environment node
import { describe, expect, it } from "vitest";
import { extractFileEdits, findFencedBlocks } from "./fileEdits";

const FENCE = "```";

/** A fenced block as the agent writes it. */
function block(info: string, body: string): string {
  return `${FENCE}${info}\n${body}${FENCE}`;
}

describe("extractFileEdits", () => {
  it("collects the named files of a reply in order of first appearance", () => {
    const reply = [
      "План:",
      "1. Поправить App.",
      "2. Добавить скрипт.",
      "",
      block("tsx:src/App.tsx", "export function App() {\n  return null;\n}\n"),
      "Запустите:",
      block("bash", "npm install\nnpm test\n"),
      block("python", "# file: tools/run.py\nprint('ok')\n"),
      block("", "// file: lib/util.ts\nexport const one = 1;\n"),
      block("css styles/app.css", "body {}\n"),
      "Исправленная версия:",
      block("TSX:SRC/app.tsx", "export const App = () => null;\n"),
      "Готово.",
    ].join("\n");

    expect(extractFileEdits(reply, "m7")).toEqual([
      {
        id: "m7-edit-0",
        relPath: "SRC/app.tsx",
        lang: "tsx",
        content: "export const App = () => null;",
        lineCount: 1,
      },
      {
        id: "m7-edit-1",
        relPath: "tools/run.py",
        lang: "python",
        content: "print('ok')",
        lineCount: 1,
      },
      {
        id: "m7-edit-2",
        relPath: "lib/util.ts",
        lang: "ts",
        content: "export const one = 1;",
        lineCount: 1,
      },
      { id: "m7-edit-3", relPath: "styles/app.css", lang: "css", content: "body {}", lineCount: 1 },
    ]);
  });

  it("lets a later block replace language, spelling and content but keep id and place", () => {
    const reply = [
      block("ts:src/a.ts", "one\n"),
      block("ts:src/b.ts", "two\n"),
      block("typescript:SRC/A.TS", "three\nlines\nhere\n"),
      block("ts:src/c.ts", "four\n"),
      block("", "// file: src/b.ts\nfive\n"),
    ].join("\n");

    expect(extractFileEdits(reply, "r")).toEqual([
      {
        id: "r-edit-0",
        relPath: "SRC/A.TS",
        lang: "typescript",
        content: "three\nlines\nhere",
        lineCount: 3,
      },
      // The info gives no language, so it comes from the path named by the comment.
      { id: "r-edit-1", relPath: "src/b.ts", lang: "ts", content: "five", lineCount: 1 },
      { id: "r-edit-2", relPath: "src/c.ts", lang: "ts", content: "four", lineCount: 1 },
    ]);
  });

  it.each([
    ["a body ending in a line feed", block("ts:a.ts", "x\ny\n"), "x\ny", 2],
    ["a body without the final line feed", block("ts:a.ts", "x\ny"), "x\ny", 2],
    ["only one trailing line feed is removed", block("ts:a.ts", "x\n\n"), "x\n", 2],
    ["an empty body", block("ts:a.ts", ""), "", 0],
    ["a body of one line feed", block("ts:a.ts", "\n"), "", 0],
    ["blank lines are lines", block("ts:a.ts", "\n\n\n"), "\n\n", 3],
    ["CR LF line ends", `${FENCE}ts:a.ts\r\nx\r\ny\r\n${FENCE}`, "x\r\ny", 2],
    ["leading blanks kept", block("ts:a.ts", "  indented\n\tline\n"), "  indented\n\tline", 2],
    ["a path comment on the only line", block("ts", "// file: a.ts\n"), "", 0],
    ["a path comment with CR LF", `${FENCE}ts\r\n// file: a.ts\r\nx\r\n${FENCE}`, "x", 1],
  ])("content and line count: %s", (_name, reply, content, lineCount) => {
    const [edit] = extractFileEdits(reply, "m");
    expect(edit).toMatchObject({ relPath: "a.ts", content, lineCount });
  });

  it.each([
    ["a reply without blocks", "Просто ответ, без кода."],
    ["a block that names no file", block("ts", "const a = 1;\n")],
    ["a path comment that names no file", block("python", "# file: run\nprint(1)\n")],
    ["a path comment below the first line", block("ts", "const a = 1;\n// file: a.ts\n")],
    ["an unterminated block", `${FENCE}ts:src/a.ts\nconst a = 1;\n`],
    ["an opening without a line end", `${FENCE}ts:src/a.ts`],
    ["a path leaving the folder", block("ts:../a.ts", "x\n")],
    ["a path through a parent", block("ts:src/../../a.ts", "x\n")],
    ["a drive path", block("bash:C:/x.sh", "x\n")],
    ["a bare drive path", block("C:\\x.sh", "x\n")],
    ["a network path", block("ts //server/share/a.ts", "x\n")],
    ["a forbidden character", block("ts:src/a?.ts", "x\n")],
    ["a path comment leaving the folder", block("", "// file: ../../a.ts\nx\n")],
    ["repository metadata", block("ini:.git/config", "[core]\n\tfsmonitor = x\n")],
    ["repository metadata in capitals", block("sh:.GIT/hooks/pre-commit", "x\n")],
    ["a submodule's metadata", block("", "# file: lib/.git/config\nx\n")],
  ])("no change for %s", (_name, reply) => {
    expect(extractFileEdits(reply, "m")).toEqual([]);
  });

  it("ignores an unterminated block after complete ones", () => {
    const reply = `${block("ts:a.ts", "done\n")}\nи ещё\n${FENCE}ts:b.ts\nнаполовину`;
    expect(extractFileEdits(reply, "m").map((edit) => edit.relPath)).toEqual(["a.ts"]);
  });

  it("keeps the language a block names over the one its path suggests", () => {
    const [edit] = extractFileEdits(block("jsx", "// file: src/a.ts\nx\n"), "m");
    expect(edit).toMatchObject({ relPath: "src/a.ts", lang: "jsx" });
  });
});

describe("findFencedBlocks", () => {
  it("pairs each opening with the nearest following fence", () => {
    const text = [
      "до",
      `${FENCE}ts a.ts`,
      "one",
      `${FENCE} между ${FENCE}md`,
      "two",
      "```````",
      "хвост",
    ].join("\n");
    expect(findFencedBlocks(text)).toEqual([
      { info: "ts a.ts", content: "one" },
      { info: "md", content: "two" },
    ]);
  });

  it("takes the info up to the first line feed, backticks and all", () => {
    expect(findFencedBlocks(`${FENCE}a${FENCE} b\nbody${FENCE}`)).toEqual([
      { info: `a${FENCE} b`, content: "body" },
    ]);
  });
});
