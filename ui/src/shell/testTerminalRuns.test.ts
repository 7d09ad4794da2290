import { mkdtempSync, realpathSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";

import type { TerminalExitEvent, TerminalOutputEvent } from "../bridge";
import { joinedOutput, TERMINAL_CALLS } from "./terminalCalls";
import { TestTerminalRuns } from "./testTerminalRuns";

const ROOT = realpathSync(mkdtempSync(join(tmpdir(), "zv-test-runs-")));
afterAll(() => {
  rmSync(ROOT, { recursive: true, force: true });
});

describe("the test core's streamed terminal runs", { timeout: 20_000 }, () => {
  it.each(TERMINAL_CALLS)("answer $name as the core does", async (call) => {
    const output: TerminalOutputEvent[] = [];
    let ended: (event: TerminalExitEvent) => void = () => undefined;
    const exited = new Promise<TerminalExitEvent>((resolve) => {
      ended = resolve;
    });
    let id = "";
    const runs = new TestTerminalRuns((event, payload) => {
      if (event === "terminal-exit") {
        ended(payload as TerminalExitEvent);
        return;
      }
      output.push(payload as TerminalOutputEvent);
      const all = output.map((item) => item.text).join("");
      if (call.stopAfter && all.includes(call.stopAfter)) runs.cancel(id);
    });
    id = runs.start(ROOT, call.command).id;
    const exit = await exited;
    expect(exit).toMatchObject(call.exit);
    if (call.output) expect(joinedOutput(output)).toEqual(call.output);
    if (call.tail)
      expect(
        output
          .map((item) => item.text)
          .join("")
          .endsWith(call.tail),
      ).toBe(true);
    // Every event of the run is numbered, the end last.
    expect([...output.map((item) => item.seq), exit.seq]).toEqual(
      Array.from({ length: output.length + 1 }, (_, i) => i + 1),
    );
    expect(runs.cancel(id)).toBe(false);
  });
});
