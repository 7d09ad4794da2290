import { describe, expect, it } from "vitest";

import { TerminalLog } from "./terminalLog";

function texts(log: TerminalLog): string[] {
  return log.tail(log.length).map((line) => `${line.stream === "stderr" ? "!" : ""}${line.text}`);
}

describe("the output log of a command", () => {
  it("joins chunks into lines, shows a growing last line and keeps the streams apart", () => {
    const log = new TerminalLog();
    log.append("stdout", "one\ntw");
    expect(texts(log)).toEqual(["one", "tw"]);
    log.append("stdout", "o\r\nthree");
    expect(texts(log)).toEqual(["one", "two", "three"]);
    log.append("stderr", "oops\n");
    log.append("stdout", "\n");
    expect(texts(log)).toEqual(["one", "two", "three", "!oops", ""]);
  });

  it("shows a line rewritten by carriage returns as the console leaves it", () => {
    const log = new TerminalLog();
    log.append("stdout", "10%\r");
    expect(texts(log)).toEqual(["10%\r"]);
    log.append("stdout", "55%\r100%");
    expect(texts(log)).toEqual(["100%"]);
    log.append("stdout", "\rdone\n");
    expect(texts(log)).toEqual(["done"]);
  });

  it.each([
    [10_000, 0, "line 1"],
    [10_001, 1, "line 2"],
    [200_000, 190_000, "line 190001"],
  ])("of %i lines keeps the last 10,000 and counts %i dropped", (count, dropped, first) => {
    const log = new TerminalLog();
    // Chunks of uneven size, as they come from the core.
    let chunk = "";
    for (let i = 1; i <= count; i++) {
      chunk += `line ${i}\n`;
      if (chunk.length > 7_000) {
        log.append("stdout", chunk);
        chunk = "";
      }
    }
    log.append("stdout", chunk);
    expect(log.length).toBe(10_000);
    expect(log.dropped).toBe(dropped);
    expect(log.line(0).text).toBe(first);
    expect(log.line(9_999).text).toBe(`line ${count}`);
  });

  it("counts a growing last line among the kept ones", () => {
    const log = new TerminalLog(3);
    log.append("stdout", "a\nb\nc\nd");
    expect(texts(log)).toEqual(["b", "c", "d"]);
    expect(log.dropped).toBe(1);
  });
});
