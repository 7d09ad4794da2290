// @vitest-environment node
import { describe, expect, it } from "vitest";
import { lineDiff, type DiffLine } from "./lineDiff";

/** Lines "<prefix>0" … "<prefix>(count-1)" joined by line feeds. */
function numbered(count: number, prefix = "line "): string[] {
  return Array.from({ length: count }, (_, at) => `${prefix}${at}`);
}

const text = (lines: readonly string[]) => lines.join("\n");
const ctx = (line: string): DiffLine => ({ kind: "context", text: line });
const del = (line: string): DiffLine => ({ kind: "remove", text: line });
const ins = (line: string): DiffLine => ({ kind: "add", text: line });

describe("lineDiff without a previous text", () => {
  it.each([
    { name: "null", before: null },
    { name: "undefined", before: undefined },
  ])("makes every line an addition when before is $name", ({ before }) => {
    const after = numbered(130);
    const result = lineDiff(before, text(after), 120);
    expect(result.added).toBe(130);
    expect(result.removed).toBe(0);
    expect(result.truncated).toBe(true);
    expect(result.lines).toEqual(after.slice(0, 120).map(ins));
  });

  it.each([
    { name: "an empty text", after: "", lines: [] },
    { name: "two lines", after: "a\nb", lines: [ins("a"), ins("b")] },
    { name: "a final line feed", after: "a\n", lines: [ins("a"), ins("")] },
  ])("adds every line of $name", ({ after, lines }) => {
    expect(lineDiff(null, after)).toEqual({
      added: lines.length,
      removed: 0,
      lines,
      truncated: false,
    });
  });

  it("takes an empty previous text as a file without lines", () => {
    expect(lineDiff("", "x\ny\nz")).toEqual({
      added: 3,
      removed: 0,
      lines: [ins("x"), ins("y"), ins("z")],
      truncated: false,
    });
  });
});

describe("exact lineDiff", () => {
  it.each([
    {
      name: "a carriage return stays part of its line",
      before: "a\r\nb\r\n",
      after: "a\r\nB\r\n",
      lines: [ctx("a\r"), del("b\r"), ins("B\r"), ctx("")],
    },
    {
      name: "a final line feed is an empty last line",
      before: "a",
      after: "a\n",
      lines: [ctx("a"), ins("")],
    },
    {
      name: "removed lines come before added ones in a changed stretch",
      before: "a\nb\nc",
      after: "x\ny",
      lines: [del("a"), del("b"), del("c"), ins("x"), ins("y")],
    },
    {
      name: "a tie between removing and adding removes first",
      before: "a\nb",
      after: "b\na",
      lines: [del("a"), ctx("b"), ins("a")],
    },
    {
      name: "a deleted text becomes removals",
      before: "a\nb",
      after: "",
      lines: [del("a"), del("b")],
    },
  ])("$name", ({ before, after, lines }) => {
    const result = lineDiff(before, after);
    expect(result.lines).toEqual(lines);
    expect(result.added).toBe(lines.filter((line) => line.kind === "add").length);
    expect(result.removed).toBe(lines.filter((line) => line.kind === "remove").length);
    expect(result.truncated).toBe(false);
  });

  it("shows one changed line of a 100-line file with two lines of context", () => {
    const before = numbered(100);
    const after = before.map((line, at) => (at === 50 ? "changed" : line));
    expect(lineDiff(text(before), text(after))).toEqual({
      added: 1,
      removed: 1,
      lines: [
        ctx("line 48"),
        ctx("line 49"),
        del("line 50"),
        ins("changed"),
        ctx("line 51"),
        ctx("line 52"),
      ],
      truncated: false,
    });
  });

  it("puts separate stretches one after the other and merges close ones", () => {
    const before = numbered(40);
    const after = before.map((line, at) => ([10, 20, 24].includes(at) ? `${line}'` : line));
    expect(lineDiff(text(before), text(after)).lines).toEqual([
      ...["line 8", "line 9"].map(ctx),
      del("line 10"),
      ins("line 10'"),
      ...["line 11", "line 12"].map(ctx),
      // Nothing between the stretches; the windows of 20 and 24 overlap once.
      ...["line 18", "line 19"].map(ctx),
      del("line 20"),
      ins("line 20'"),
      ...["line 21", "line 22", "line 23"].map(ctx),
      del("line 24"),
      ins("line 24'"),
      ...["line 25", "line 26"].map(ctx),
    ]);
  });

  it("shows an insertion at the top with the two lines after it", () => {
    const before = numbered(50);
    const result = lineDiff(text(before), text(["new", ...before]));
    expect(result).toEqual({
      added: 1,
      removed: 0,
      lines: [ins("new"), ctx("line 0"), ctx("line 1")],
      truncated: false,
    });
  });

  it.each([
    { lines: 30, limit: 120, shown: 12 },
    { lines: 30, limit: 5, shown: 5 },
    { lines: 7, limit: 120, shown: 7 },
    { lines: 0, limit: 120, shown: 0 },
  ])(
    "shows the first $shown lines of equal texts of $lines lines (limit $limit)",
    ({ lines, limit, shown }) => {
      const same = numbered(lines);
      expect(lineDiff(text(same), text(same), limit)).toEqual({
        added: 0,
        removed: 0,
        lines: same.slice(0, shown).map(ctx),
        truncated: false,
      });
    },
  );

  it.each([120, 60])("cuts the marked lines at the limit %i and counts them all", (limit) => {
    // Every second line changes: every entry is marked.
    const before = numbered(200);
    const after = before.map((line, at) => (at % 2 === 0 ? `${line}!` : line));
    const result = lineDiff(text(before), text(after), limit);
    expect(result.added).toBe(100);
    expect(result.removed).toBe(100);
    expect(result.truncated).toBe(true);
    expect(result.lines).toHaveLength(limit);
    expect(result.lines.slice(0, 4)).toEqual([
      del("line 0"),
      ins("line 0!"),
      ctx("line 1"),
      del("line 2"),
    ]);
  });

  it("is not truncated when the marked lines fill the limit exactly", () => {
    // One change in the middle marks five entries.
    const result = lineDiff("a\nb\nc\nd\ne", "a\nb\nX\nd\ne", 6);
    expect(result.lines).toHaveLength(6);
    expect(result.truncated).toBe(false);
    expect(lineDiff("a\nb\nc\nd\ne", "a\nb\nX\nd\ne", 5).truncated).toBe(true);
  });

  it("finds a shortest diff for random texts", () => {
    // Reference longest common subsequence, row by row.
    const lcs = (a: string[], b: string[]) => {
      let row = new Array<number>(b.length + 1).fill(0);
      for (const line of a) {
        const next = [0];
        b.forEach((other, j) => {
          next.push(line === other ? (row[j] ?? 0) + 1 : Math.max(row[j + 1] ?? 0, next[j] ?? 0));
        });
        row = next;
      }
      return row[b.length] ?? 0;
    };
    let seed = 7;
    const random = (bound: number) => {
      seed = (seed * 48271) % 2147483647;
      return seed % bound;
    };
    const randomLines = () => Array.from({ length: random(30) }, () => "abcd".charAt(random(4)));
    for (let round = 0; round < 200; round += 1) {
      const before = randomLines();
      const after = randomLines();
      const common = lcs(before, after);
      const result = lineDiff(text(before), text(after), Infinity);
      const label = `${before.join("")} -> ${after.join("")}`;
      expect(result.removed, label).toBe(before.length - common);
      expect(result.added, label).toBe(after.length - common);
      // Shown in order, the lines of each side are a subsequence of that side.
      const oldSide = result.lines.filter((line) => line.kind !== "add").map((line) => line.text);
      const newSide = result.lines
        .filter((line) => line.kind !== "remove")
        .map((line) => line.text);
      expect(isSubsequence(oldSide, before), label).toBe(true);
      expect(isSubsequence(newSide, after), label).toBe(true);
    }
  });
});

function isSubsequence(part: readonly string[], whole: readonly string[]): boolean {
  let at = 0;
  for (const line of whole) if (at < part.length && part[at] === line) at += 1;
  return at === part.length;
}

describe("positional lineDiff beyond 160000 line pairs", () => {
  it.each([
    // 400 × 400 is still exact: a removal at the top and an addition at the end.
    { oldCount: 400, newCount: 400, added: 1, removed: 1 },
    // 401 × 400 is compared by position: every position after the first differs.
    { oldCount: 401, newCount: 400, added: 400, removed: 401 },
  ])(
    "$oldCount × $newCount lines: added $added, removed $removed",
    ({ oldCount, newCount, added, removed }) => {
      const before = numbered(oldCount);
      const after = [...before.slice(1, newCount), "tail"];
      const result = lineDiff(text(before), text(after));
      expect(result.added).toBe(added);
      expect(result.removed).toBe(removed);
    },
  );

  it("compares a file with one line inserted at the top position by position", () => {
    const before = numbered(500);
    const result = lineDiff(text(before), text(["new", ...before]));
    expect(result.removed).toBe(500);
    expect(result.added).toBe(501);
    expect(result.truncated).toBe(true);
    expect(result.lines).toHaveLength(120);
    expect(result.lines.slice(0, 4)).toEqual([
      del("line 0"),
      ins("new"),
      del("line 1"),
      ins("line 0"),
    ]);
    expect(result.lines.at(-1)).toEqual(ins("line 58"));
  });

  it("shows equal positions as context and extra lines of either side", () => {
    const before = numbered(1000);
    const after = [...before.slice(0, 600), "x", ...before.slice(601, 999)];
    const result = lineDiff(text(before), text(after), 2000);
    expect(result.added).toBe(1);
    expect(result.removed).toBe(2);
    expect(result.lines.slice(599, 603)).toEqual([
      ctx("line 599"),
      del("line 600"),
      ins("x"),
      ctx("line 601"),
    ]);
    expect(result.lines.at(-1)).toEqual(del("line 999"));
    expect(result.lines).toHaveLength(1001);
    expect(result.truncated).toBe(false);
  });

  it("is truncated whenever lines were cut, also above the larger line count", () => {
    // 501 positions that all differ give 1001 lines: a limit of 1000 cuts one.
    const before = numbered(500);
    const after = ["new", ...before];
    const cut = lineDiff(text(before), text(after), 1000);
    expect(cut.lines).toHaveLength(1000);
    expect(cut.truncated).toBe(true);
    const whole = lineDiff(text(before), text(after), 1001);
    expect(whole.lines).toHaveLength(1001);
    expect(whole.truncated).toBe(false);
  });
});
