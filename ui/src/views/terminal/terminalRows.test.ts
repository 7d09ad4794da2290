import { describe, expect, it } from "vitest";

import type { TerminalEntry } from "../../shell/appState";
import { TerminalLog } from "../../shell/terminalLog";
import { rowAt, rowCounts, rowKey } from "./terminalRows";

function entry(id: string, printed: number, limit = 10_000): TerminalEntry {
  const output = new TerminalLog(limit);
  for (let line = 1; line <= printed; line++) output.append("stdout", `${line}\n`);
  return {
    id,
    command: "seq",
    cwd: "",
    runId: null,
    running: false,
    output,
    revision: output.revision,
    exitCode: 0,
    durationMs: 0,
    cancelled: false,
    cut: false,
    timestamp: "",
  };
}

/** Every row of the entries as "key from-to", heads and notes by kind. */
function rows(entries: TerminalEntry[]): string[] {
  const counts = rowCounts(entries);
  const total = counts[counts.length - 1] ?? 0;
  return Array.from({ length: total }, (_, index) => {
    const row = rowAt(entries, counts, index);
    return row.kind === "lines" ? `${rowKey(row)} ${row.from}-${row.to}` : rowKey(row);
  });
}

describe("terminal rows", () => {
  it.each([
    { printed: 0, want: ["a:head"] },
    { printed: 1, want: ["a:head", "a:0 0-1"] },
    { printed: 32, want: ["a:head", "a:0 0-32"] },
    { printed: 33, want: ["a:head", "a:0 0-32", "a:1 32-33"] },
    { printed: 64, want: ["a:head", "a:0 0-32", "a:1 32-64"] },
  ])("groups $printed lines into blocks of 32", ({ printed, want }) => {
    expect(rows([entry("a", printed)])).toEqual(want);
  });

  it("keeps a block's key and bounds while older lines are dropped", () => {
    // A log that keeps 50 lines: after 70, lines 20..69 are kept.
    expect(rows([entry("a", 70, 50)])).toEqual([
      "a:head",
      "a:dropped",
      "a:0 20-32",
      "a:1 32-64",
      "a:2 64-70",
    ]);
    // After 82 the first block is gone whole and the others are unchanged.
    expect(rows([entry("a", 82, 50)])).toEqual(["a:head", "a:dropped", "a:1 32-64", "a:2 64-82"]);
  });

  it("finds rows across several entries", () => {
    expect(rows([entry("a", 2), entry("b", 0), entry("c", 40)])).toEqual([
      "a:head",
      "a:0 0-2",
      "b:head",
      "c:head",
      "c:0 0-32",
      "c:1 32-40",
    ]);
  });
});
