import { describe, expect, it } from "vitest";

import {
  chatBlockOf,
  entrySummary,
  failureText,
  newTerminalEntry,
  submittedCommand,
} from "./terminalEntry";

const NOW = new Date(2024, 4, 17, 9, 5, 7).getTime();

describe("terminal entries", () => {
  it("starts running, with an id, no output and the local time of day", () => {
    const entry = newTerminalEntry("ls", "/work/app", NOW);
    expect(entry).toMatchObject({
      command: "ls",
      cwd: "/work/app",
      runId: null,
      running: true,
      exitCode: null,
      timestamp: "09:05:07",
    });
    expect(entry.output.length).toBe(0);
    expect(entry.id).toMatch(/^term-/);
    expect(newTerminalEntry("ls", "", NOW).id).not.toBe(entry.id);
  });

  it.each([
    ["Не удалось запустить bash: ENOENT", "Не удалось запустить bash: ENOENT"],
    [new Error("канал закрыт"), "канал закрыт"],
    [new Error(""), "Error"],
  ])("a refused start %j shows its message", (error, text) => {
    expect(failureText(error)).toBe(text);
  });

  it("sums up the exit code and run time", () => {
    expect(entrySummary({ exitCode: 3, durationMs: 2041 })).toBe("код 3 · 2041мс");
  });

  it.each([
    ["  git status ", false, "git status"],
    ["git status", true, null],
    ["", false, null],
    [" \t ", false, null],
  ])("submitting %j (running: %s) runs %j", (input, running, command) => {
    expect(submittedCommand(input, running)).toBe(command);
  });
});

describe("a finished command for the chat", () => {
  const entryPrinting = (lines: number, extra = "") => {
    const entry = newTerminalEntry("make test", "/p", NOW);
    for (let i = 1; i <= lines; i++) entry.output.append("stdout", `line ${i}\n`);
    if (extra !== "") entry.output.append("stderr", extra);
    return entry;
  };

  it.each([
    [200, "line 1"],
    [201, "line 2"],
  ])("of %i output lines keeps the last 200 from %j", (lines, first) => {
    const block = chatBlockOf(entryPrinting(lines));
    const body = block.split("\n");
    expect(body[0]).toBe("```");
    expect(body[1]).toBe("$ make test");
    expect(body[2]).toBe(first);
    expect(body[body.length - 2]).toBe(`line ${lines}`);
    expect(body[body.length - 1]).toBe("```");
    expect(body).toHaveLength(200 + 3);
  });

  it("drops colours and fences longer than any backticks inside", () => {
    const block = chatBlockOf(entryPrinting(0, "\u001b[31mfailed\u001b[0m: ```` here\n"));
    expect(block).toBe("`````\n$ make test\nfailed: ```` here\n`````");
  });
});
