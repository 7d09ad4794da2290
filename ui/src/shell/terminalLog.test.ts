import { describe, expect, it } from "vitest";

import { TerminalLog } from "./terminalLog";

const lengths = (log: TerminalLog) => log.tail(log.length).map((line) => line.text.length);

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

  it.each([
    { length: 1024, folds: [1024] },
    { length: 1025, folds: [1024, 1] },
    { length: 3000, folds: [1024, 1024, 952] },
  ])("folds a line of $length characters into lines of at most 1024", ({ length, folds }) => {
    const whole = new TerminalLog();
    whole.append("stdout", `${"x".repeat(length)}\n`);
    expect(lengths(whole)).toEqual(folds);
    // The same line arriving in small chunks, and still open, folds the same.
    const chunked = new TerminalLog();
    for (let at = 0; at < length; at += 100) {
      chunked.append("stdout", "x".repeat(Math.min(100, length - at)));
    }
    expect(lengths(chunked)).toEqual(folds);
  });

  it("keeps every character of a 4 MB line, and escape sequences and character pairs whole", () => {
    const log = new TerminalLog();
    const chunk = "0123456789abcdef".repeat(4096);
    for (let i = 0; i < 64; i++) log.append("stdout", chunk);
    expect(log.length).toBe(4096);
    expect(
      log
        .tail(log.length)
        .map((line) => line.text)
        .join(""),
    ).toBe(chunk.repeat(64));

    const colour = new TerminalLog();
    colour.append("stdout", `${"a".repeat(1021)}\u001b[31mred\n`);
    expect(colour.tail(2).map((line) => line.text)).toEqual(["a".repeat(1021), "\u001b[31mred"]);

    const pair = new TerminalLog();
    pair.append("stdout", `${"a".repeat(1023)}😀b\n`);
    expect(pair.tail(2).map((line) => line.text)).toEqual(["a".repeat(1023), "😀b"]);
  });
});
