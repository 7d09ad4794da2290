import { describe, expect, it } from "vitest";

import {
  lastNonEmptyLineOf,
  lineBlocks,
  lineBlocksFrom,
  splitReplyFrom,
  splitReplySegments,
  type BlockSplit,
  type ReplySegment,
  type ReplySplit,
} from "./replySegments";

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

/** A small seeded generator: the same cases on every run. */
function random(seed: number) {
  let state = seed;
  return (below: number) => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state % below;
  };
}

/** A reply of random pieces that may cut fences anywhere: text, fences, info lines, stray backticks. */
function randomReply(next: (below: number) => number): string {
  const pieces = [
    "слово ",
    "\n",
    "```",
    "ts:src/a.ts\n",
    "py\n",
    "`",
    "``",
    "let a = 1;\n",
    "\n\n",
    "x",
  ];
  let reply = "";
  for (let count = 20 + next(120); count > 0; count--) reply += pieces[next(pieces.length)] ?? "";
  return reply;
}

describe("splitReplyFrom", () => {
  it("going on from the split before each fragment gives the split from nothing, for random replies cut anywhere", () => {
    const next = random(7);
    for (let run = 0; run < 300; run++) {
      const reply = randomReply(next);
      let split: ReplySplit | null = null;
      for (let end = 0; end < reply.length;) {
        end = Math.min(reply.length, end + 1 + next(24));
        const text = reply.slice(0, end);
        const before: ReplySplit | null = split;
        split = splitReplyFrom(before, text);
        expect(split.segments).toEqual(splitReplySegments(text));
        if (before === null) continue;
        // Segments ended by a closing fence are kept as they were, object and all.
        for (let index = 0; index < before.finished; index++)
          expect(split.segments[index]).toBe(before.segments[index]);
      }
    }
  });

  it("keeps the objects of unchanged segments after the last closing fence, and only those", () => {
    const first = splitReplyFrom(null, "```a\n1\n```\nТекст перед\n```b\n2");
    const second = splitReplyFrom(first, "```a\n1\n```\nТекст перед\n```b\n2\n3");
    expect(second.segments[0]).toBe(first.segments[0]);
    expect(second.segments[1]).toBe(first.segments[1]);
    expect(second.segments[2]).not.toBe(first.segments[2]);
    expect(second.segments[2]).toEqual(code("b", null, "2\n3", true));
  });

  it("splits a reply that does not go on from the earlier one whole (a retry's new text)", () => {
    const first = splitReplyFrom(null, "Начало\n```ts\nlet a");
    const replaced = splitReplyFrom(first, "Другой ответ");
    expect(replaced.segments).toEqual([text("Другой ответ")]);
    // Longer than the earlier text, but not going on from it.
    expect(splitReplyFrom(replaced, "```py\nДругой ответ, длиннее").segments).toEqual([
      code("py", null, "Другой ответ, длиннее", true),
    ]);
    expect(splitReplyFrom(replaced, "").segments).toEqual([]);
  });
});

describe("lineBlocksFrom", () => {
  const numbered = (count: number) =>
    Array.from({ length: count }, (_, index) => `строка ${index + 1}`).join("\n");

  it("gives what a split from nothing gives, keeping every full block's object, for random texts cut anywhere", () => {
    const next = random(11);
    for (let run = 0; run < 200; run++) {
      const whole = Array.from({ length: next(200) }, () => "ab c".slice(0, next(5))).join("\n");
      let split: BlockSplit | null = null;
      for (let end = 0; end <= whole.length;) {
        const text = whole.slice(0, end);
        const before: BlockSplit | null = split;
        split = lineBlocksFrom(before, text);
        expect(split.blocks).toEqual(lineBlocks(text.split("\n")));
        for (const [index, block] of (before?.blocks ?? []).slice(0, -1).entries())
          expect(split.blocks[index]).toBe(block);
        end += 1 + next(30);
      }
    }
  });

  it.each<[string, number, number, boolean]>([
    ["a 40th line's end keeps the one block", 39, 40, false],
    ["a 41st line keeps the full first block", 40, 41, true],
    ["an 81st line keeps both full blocks", 80, 81, true],
  ])("%s", (_name, from, to, kept) => {
    const first = lineBlocksFrom(null, numbered(from) + "\n");
    const second = lineBlocksFrom(first, numbered(to));
    expect(second.blocks.map((block) => block.lines.length)).toEqual(
      lineBlocks(numbered(to).split("\n")).map((block) => block.lines.length),
    );
    expect(second.blocks[0] === first.blocks[0]).toBe(kept);
  });

  it("splits a text that does not go on from the earlier one whole", () => {
    const first = lineBlocksFrom(null, numbered(90));
    expect(lineBlocksFrom(first, "новый\nтекст").blocks).toEqual([
      { start: 0, lines: ["новый", "текст"] },
    ]);
  });
});

describe("lastNonEmptyLineOf", () => {
  it.each<[string, string, number]>([
    ["the last line", "a\nb", 1],
    ["blank lines after it, across a block's end", `${"x\n".repeat(39)}y\n\n  \n`, 39],
    ["only blank lines: the last one", "\n\n", 2],
    ["an empty text", "", 0],
  ])("%s", (_name, value, line) => {
    expect(lastNonEmptyLineOf(lineBlocksFrom(null, value).blocks)).toBe(line);
  });
});
