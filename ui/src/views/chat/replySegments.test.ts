import { describe, expect, it } from "vitest";

import { splitReplySegments, type ReplySegment } from "./replySegments";

const text = (value: string): ReplySegment => ({ kind: "text", text: value });
const code = (lang: string, file: string | null, value: string, open = false): ReplySegment => ({
  kind: "code",
  lang,
  file,
  code: value,
  open,
});

describe("splitReplySegments", () => {
  it.each<[string, string, ReplySegment[]]>([
    ["plain text", "Привет\nмир", [text("Привет\nмир")]],
    ["empty reply", "", []],
    [
      "a complete block between texts, one trailing line feed removed",
      "До\n```ts\nlet a;\n\n```\nПосле",
      [text("До\n"), code("ts", null, "let a;\n"), text("\nПосле")],
    ],
    [
      "a block naming a file, and back-to-back blocks without text between",
      "```tsx:src/App.tsx\nx\n``````py\ny\n```",
      [code("tsx", "src/App.tsx", "x"), code("py", null, "y")],
    ],
    ["an empty info string", "```\nraw\n```", [code("text", null, "raw")]],
    [
      "a reply ending inside a block: an open block with everything after the info line",
      "Смотри:\n```python\nprint(1)\nprint(",
      [text("Смотри:\n"), code("python", null, "print(1)\nprint(", true)],
    ],
    [
      "an open block right after a complete one",
      "```a\n1\n```\n```b\n2\n",
      [code("a", null, "1"), text("\n"), code("b", null, "2\n", true)],
    ],
    [
      "backticks whose info line has not ended yet stay text",
      "Ниже код:\n```ts",
      [text("Ниже код:\n```ts")],
    ],
    [
      "an unsafe path in the info string names no file",
      "```ts:../a.ts\nx\n```",
      [code("ts:../a.ts", null, "x")],
    ],
  ])("%s", (_name, reply, expected) => {
    expect(splitReplySegments(reply)).toEqual(expected);
  });

  it("turns an open block into a normal one once the closing backticks arrive", () => {
    const growing = "Код:\n```js\nconst a = 1;\n";
    expect(splitReplySegments(growing).at(-1)).toMatchObject({ kind: "code", open: true });
    expect(splitReplySegments(growing + "```")).toEqual([
      text("Код:\n"),
      code("js", null, "const a = 1;"),
    ]);
  });
});
