// @vitest-environment node
import { describe, expect, it } from "vitest";
import { parseFenceInfo, readPathComment } from "./fenceInfo";

describe("parseFenceInfo", () => {
  it.each([
    // Nothing to go on.
    ["", "text", null],
    [" \t\r", "text", null],
    // Language words.
    ["ts", "ts", null],
    ["Python", "python", null],
    ["c++", "c++", null],
    // word:path, as the agent is asked to write it.
    ["tsx:src/App.tsx", "tsx", "src/App.tsx"],
    ["tsx:src/App.tsx\r", "tsx", "src/App.tsx"],
    ["TSX:./src\\App.tsx", "tsx", "src/App.tsx"],
    ["c++:src/a.cpp", "c++", "src/a.cpp"],
    // A word:path that names no safe file falls through to the one-part rule.
    ["ts:../a.ts", "ts:../a.ts", null],
    ["bash:C:/x.sh", "bash:c:/x.sh", null],
    ["text:/etc", "text:/etc", null],
    ["ts:README", "ts:readme", null],
    // A drive path is not a one-letter language and a path from the root.
    ["C:\\a.ts", "c:\\a.ts", null],
    ["c:/src/main.c", "c:/src/main.c", null],
    ["c:src/main.c", "c", "src/main.c"],
    // Language and path as separate words.
    ["ts src/a.ts", "ts", "src/a.ts"],
    ["TS \t  src/a.ts\r", "ts", "src/a.ts"],
    ["ts ./src/a.ts", "ts", "src/a.ts"],
    ["ts ../a.ts", "ts", null],
    ["js https://example.com/a.js", "js", null],
    ["ts {1,3}", "ts", null],
    // file=, path= and title=, quoted or not, any case.
    ['ts title="src/a.ts"', "ts", "src/a.ts"],
    ["ts File='src/a.ts' {1,3}", "ts", "src/a.ts"],
    ["Sh PATH=scripts/run.sh", "sh", "scripts/run.sh"],
    ['ts title="my notes.ts"', "ts", null],
    ["ts file=", "ts", null],
    ['ts title="../../a.ts"', "ts", null],
    // A lone path: the language follows the file.
    ["src/a.ts", "ts", "src/a.ts"],
    ["src/main.rs", "rust", "src/main.rs"],
    ["'docs/guide.md'", "markdown", "docs/guide.md"],
    ["Dockerfile", "text", "Dockerfile"],
    ["/etc/hosts", "text", "etc/hosts"],
    ["../a.ts", "../a.ts", null],
  ])("%j gives %j and %j", (info, lang, file) => {
    expect(parseFenceInfo(info)).toEqual({ lang, file });
  });
});

describe("readPathComment", () => {
  it.each([
    ["// file: src/a.ts\nexport {};", "src/a.ts", "export {};"],
    ["# file: tools/run.py\nprint(1)\n", "tools/run.py", "print(1)\n"],
    ["-- path: db/init.sql\nselect 1;", "db/init.sql", "select 1;"],
    ["/* filepath: styles/a.css */\na {}", "styles/a.css", "a {}"],
    ["<!-- File: public/index.html -->\n<p></p>", "public/index.html", "<p></p>"],
    ["  //FILE :src/a.ts  \nx", "src/a.ts", "x"],
    ["#PATH:'src/a.ts'\nx", "src/a.ts", "x"],
    ["/*file:a.css*/\nx", "a.css", "x"],
    ["// file: ./src\\a.ts\r\nx\r\ny", "src/a.ts", "x\r\ny"],
    // A body of one line is left empty.
    ["# file: tools/run.py", "tools/run.py", ""],
  ])("%j names %j", (content, file, rest) => {
    expect(readPathComment(content)).toEqual({ file, content: rest });
  });

  it.each([
    ["# file: run\nprint(1)", "no slash, no known extension"],
    ["// file: ../a.ts\nx", "leaves the folder"],
    ["// file: C:/a.ts\nx", "drive letter"],
    ["// file: src/my notes.ts\nx", "blank in the path"],
    ["// file:\nx", "no value"],
    ["// see: src/a.ts\nx", "another keyword"],
    ["// filename: src/a.ts\nx", "keyword not in the list"],
    ["/* file: a.css\nx", "block comment not closed on the line"],
    ["<!-- file: a.html\nx", "HTML comment not closed on the line"],
    ["; file: a.ini\nx", "unknown comment mark"],
    ["x = 1 // file: a.ts\ny", "comment not at the line start"],
    ["\n// file: a.ts\nx", "comment on the second line"],
    ["", "empty body"],
  ])("%j names nothing (%s)", (content) => {
    expect(readPathComment(content)).toBeNull();
  });
});
