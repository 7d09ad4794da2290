// @vitest-environment node
import { describe, expect, it } from "vitest";
import { lineDiff, type LineDiff } from "./lineDiff";

/** Lines "<prefix>0" … "<prefix>(count-1)" joined by line feeds. */
function numbered(count: number, prefix = "line "): string[] {
  return Array.from({ length: count }, (_, at) => `${prefix}${at}`);
}

const text = (lines: readonly string[]) => lines.join("\n");
interface Shown {
  kind: "add" | "remove" | "context";
  text: string;
}
const ctx = (line: string): Shown => ({ kind: "context", text: line });
const del = (line: string): Shown => ({ kind: "remove", text: line });
const ins = (line: string): Shown => ({ kind: "add", text: line });

/** The diff with its shown lines reduced to kind and text, for comparing with a table. */
function plain(diff: LineDiff) {
  return {
    added: diff.added,
    removed: diff.removed,
    lines: diff.lines.map(({ kind, text }) => ({ kind, text })),
    truncated: diff.truncated,
  };
}

describe("lineDiff without a previous text", () => {
  it.each([
    { name: "null", before: null },
    { name: "undefined", before: undefined },
  ])("makes every line an addition when before is $name", ({ before }) => {
    const after = numbered(130);
    const result = plain(lineDiff(before, text(after), 120));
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
    expect(plain(lineDiff(null, after))).toEqual({
      added: lines.length,
      removed: 0,
      lines,
      truncated: false,
    });
  });

  it("takes an empty previous text as a file without lines", () => {
    expect(plain(lineDiff("", "x\ny\nz"))).toEqual({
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
    const result = plain(lineDiff(before, after));
    expect(result.lines).toEqual(lines);
    expect(result.added).toBe(lines.filter((line) => line.kind === "add").length);
    expect(result.removed).toBe(lines.filter((line) => line.kind === "remove").length);
    expect(result.truncated).toBe(false);
  });

  it("shows one changed line of a 100-line file with two lines of context", () => {
    const before = numbered(100);
    const after = before.map((line, at) => (at === 50 ? "changed" : line));
    expect(plain(lineDiff(text(before), text(after)))).toEqual({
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
    expect(plain(lineDiff(text(before), text(after))).lines).toEqual([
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
    const result = plain(lineDiff(text(before), text(["new", ...before])));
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
      expect(plain(lineDiff(text(same), text(same), limit))).toEqual({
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
    const result = plain(lineDiff(text(before), text(after), limit));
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
});

function isSubsequence(part: readonly string[], whole: readonly string[]): boolean {
  let at = 0;
  for (const line of whole) if (at < part.length && part[at] === line) at += 1;
  return at === part.length;
}

describe("lineDiff of large files", () => {
  it("gives +1 for one line inserted at the top of a 500-line file", () => {
    const before = numbered(500);
    const result = lineDiff(text(before), text(["new", ...before]));
    expect(plain(result)).toEqual({
      added: 1,
      removed: 0,
      lines: [ins("new"), ctx("line 0"), ctx("line 1")],
      truncated: false,
    });
    expect(result.hunks).toEqual([
      {
        oldStart: 1,
        oldCount: 2,
        newStart: 1,
        newCount: 3,
        lines: [
          { kind: "add", text: "new", oldNumber: null, newNumber: 1 },
          { kind: "context", text: "line 0", oldNumber: 1, newNumber: 2 },
          { kind: "context", text: "line 1", oldNumber: 2, newNumber: 3 },
        ],
      },
    ]);
  });

  it("stays exact for 5000-line files made of a few repeated lines", () => {
    // Every line occurs many times on both sides, so nothing is set aside
    // before the search: the counts must still be those of a shortest script.
    const before = Array.from({ length: 5000 }, (_, at) => `x${(at * 7) % 13}`);
    const after = before.filter((_, at) => at % 97 !== 0);
    after.splice(2500, 0, "x1", "x2");
    const result = lineDiff(text(before), text(after));
    expect(result.removed - result.added).toBe(before.length - after.length);
    expect(result.removed).toBeLessThanOrEqual(52);
  });
});

describe("lineDiff hunks", () => {
  it("numbers the lines of separate stretches in both texts", () => {
    const before = numbered(40);
    const after = before.filter((_, at) => at !== 5);
    after.splice(29, 0, "inserted");
    const { hunks } = lineDiff(text(before), text(after));
    expect(
      hunks.map(({ oldStart, oldCount, newStart, newCount }) => [
        oldStart,
        oldCount,
        newStart,
        newCount,
      ]),
    ).toEqual([
      [4, 5, 4, 4],
      [29, 4, 28, 5],
    ]);
    expect(hunks[0]?.lines[2]).toEqual({
      kind: "remove",
      text: "line 5",
      oldNumber: 6,
      newNumber: null,
    });
    expect(hunks[1]?.lines[2]).toEqual({
      kind: "add",
      text: "inserted",
      oldNumber: null,
      newNumber: 30,
    });
  });

  it("starts a hunk of additions only after the line before it", () => {
    // Appending to a file: the old side of the hunk begins at its last lines.
    const { hunks } = lineDiff("a\nb\nc", "a\nb\nc\nd");
    expect(hunks).toHaveLength(1);
    expect(hunks[0]).toMatchObject({ oldStart: 2, oldCount: 2, newStart: 2, newCount: 3 });
    // An emptied file keeps no line on the new side.
    expect(lineDiff("a", "").hunks[0]).toMatchObject({
      oldStart: 1,
      oldCount: 1,
      newStart: 0,
      newCount: 0,
    });
  });

  it("gives a new file one hunk from nothing, cut at the limit", () => {
    const result = lineDiff(null, text(numbered(130)), 120);
    expect(result.hunks).toHaveLength(1);
    expect(result.hunks[0]).toMatchObject({ oldStart: 0, oldCount: 0, newStart: 1, newCount: 130 });
    expect(result.hunks[0]?.lines).toHaveLength(120);
  });

  it("drops the hunks past the limit and keeps the counts of a cut one", () => {
    // Three stretches of six shown lines each; a limit of 7 shows the first
    // whole and one line of the second.
    const before = numbered(60);
    const after = before.map((line, at) => ([10, 30, 50].includes(at) ? `${line}!` : line));
    const result = lineDiff(text(before), text(after), 7);
    expect(result.truncated).toBe(true);
    expect(result.hunks.map((hunk) => hunk.lines.length)).toEqual([6, 1]);
    expect(result.hunks[1]).toMatchObject({ oldStart: 29, oldCount: 5, newCount: 5 });
    expect(result.lines).toEqual(result.hunks.flatMap((hunk) => hunk.lines));
  });
});

describe("lineDiff against a reference on random edits", () => {
  /** Reference longest common subsequence length, by the full table. */
  function lcsLength(a: readonly string[], b: readonly string[]): number {
    let row = new Array<number>(b.length + 1).fill(0);
    for (const line of a) {
      const next = [0];
      b.forEach((other, j) => {
        next.push(line === other ? (row[j] ?? 0) + 1 : Math.max(row[j + 1] ?? 0, next[j] ?? 0));
      });
      row = next;
    }
    return row[b.length] ?? 0;
  }

  function randomSource(seed: number) {
    let state = seed;
    return (bound: number) => {
      state = (state * 48271) % 2147483647;
      return state % bound;
    };
  }

  /** A text edited at random: lines removed, inserted, changed and moved. */
  function edited(base: readonly string[], random: (bound: number) => number, alphabet: number) {
    const result = [...base];
    const edits = random(12);
    for (let edit = 0; edit < edits; edit += 1) {
      const at = random(result.length + 1);
      const line = `l${random(alphabet)}`;
      switch (random(4)) {
        case 0:
          result.splice(at, 1);
          break;
        case 1:
          result.splice(at, 0, line);
          break;
        case 2:
          result[at] = line;
          break;
        default:
          result.splice(at, 0, ...result.splice(random(result.length + 1), random(4)));
      }
    }
    return result;
  }

  it.each([
    { name: "a small alphabet (many repeated lines)", alphabet: 3, seed: 7 },
    { name: "a medium alphabet", alphabet: 12, seed: 11 },
    { name: "mostly distinct lines", alphabet: 400, seed: 13 },
  ])("finds a shortest script with $name", ({ alphabet, seed }) => {
    const random = randomSource(seed);
    for (let round = 0; round < 300; round += 1) {
      const base = Array.from({ length: random(60) }, () => `l${random(alphabet)}`);
      const before =
        round % 5 === 0 ? Array.from({ length: random(40) }, () => `l${random(alphabet)}`) : base;
      const after = edited(base, random, alphabet);
      const common = lcsLength(before, after);
      const result = lineDiff(text(before), text(after), Infinity);
      const label = `${before.join(",")} -> ${after.join(",")}`;
      expect(result.removed, label).toBe(before.length - common);
      expect(result.added, label).toBe(after.length - common);
      // Every shown line carries the text its numbers point at.
      for (const line of result.lines) {
        if (line.oldNumber !== null) expect(before[line.oldNumber - 1], label).toBe(line.text);
        if (line.newNumber !== null) expect(after[line.newNumber - 1], label).toBe(line.text);
      }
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
