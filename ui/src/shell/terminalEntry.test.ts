import { describe, expect, it } from "vitest";

import { entryFromFailure, entryFromResult, entrySummary, submittedCommand } from "./terminalEntry";

const NOW = new Date(2024, 4, 17, 9, 5, 7).getTime();

describe("terminal entries", () => {
  it("keeps what the core answered, with an id and the local time of day", () => {
    const entry = entryFromResult(
      "ls",
      "/work/app",
      { stdout: "a\n", stderr: "w\n", exit_code: -2, duration_ms: 15 },
      NOW,
    );
    expect(entry).toMatchObject({
      command: "ls",
      cwd: "/work/app",
      stdout: "a\n",
      stderr: "w\n",
      exitCode: -2,
      durationMs: 15,
      timestamp: "09:05:07",
    });
    expect(entry.id).toMatch(/^term-/);
    expect(
      entryFromResult("ls", "", { stdout: "", stderr: "", exit_code: 0, duration_ms: 0 }, NOW).id,
    ).not.toBe(entry.id);
  });

  it.each([
    ["Не удалось запустить bash: ENOENT", "Не удалось запустить bash: ENOENT"],
    [new Error("канал закрыт"), "канал закрыт"],
    [new Error(""), "Error"],
  ])("a refused call %j becomes exit code 1 with the message as error output", (error, text) => {
    expect(entryFromFailure("make", "", error, NOW)).toMatchObject({
      command: "make",
      cwd: "",
      stdout: "",
      stderr: text,
      exitCode: 1,
      durationMs: 0,
    });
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
