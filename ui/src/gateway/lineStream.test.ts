// @vitest-environment node
import { describe, expect, it } from "vitest";
import { LineSplitter, readLines } from "./lineStream";
import { memoryBody, utf8 } from "./testChunks";

function splitAll(chunks: readonly Uint8Array[]): { lines: string[]; rest: string } {
  const lines: string[] = [];
  const splitter = new LineSplitter((line) => lines.push(line));
  for (const chunk of chunks) splitter.push(chunk);
  return { lines, rest: splitter.finish() };
}

describe("LineSplitter", () => {
  const text = "первая строка\r\nвторая\n\r\nчетвёртая 😀 end\r\nхвост";
  const expected = ["первая строка", "вторая", "", "четвёртая 😀 end"];

  it("gives the same lines wherever the chunk boundary falls", () => {
    const bytes = utf8(text);
    for (let cut = 0; cut <= bytes.length; cut += 1) {
      const result = splitAll([bytes.subarray(0, cut), bytes.subarray(cut)]);
      expect(result.lines, `cut at byte ${cut}`).toEqual(expected);
      expect(result.rest).toBe("хвост");
    }
  });

  it("gives the same lines when every byte arrives alone", () => {
    const bytes = utf8(text);
    const result = splitAll(Array.from(bytes, (byte) => Uint8Array.of(byte)));
    expect(result.lines).toEqual(expected);
    expect(result.rest).toBe("хвост");
  });

  it("keeps a lone CR inside a line and replaces invalid bytes", () => {
    const result = splitAll([Uint8Array.of(0x61, 0x0d, 0x62, 0xff, 0x0a), Uint8Array.of(0xd0)]);
    expect(result.lines).toEqual(["a\rb\uFFFD"]);
    // A character cut off by the end of the stream becomes one replacement character.
    expect(result.rest).toBe("\uFFFD");
  });
});

describe("readLines", () => {
  it("delivers or discards the unterminated last line as asked", async () => {
    const chunks = [utf8("one\ntwo\nthr"), utf8("ee")];
    const delivered: string[] = [];
    await readLines(memoryBody(chunks), (line) => delivered.push(line), "deliver");
    expect(delivered).toEqual(["one", "two", "three"]);
    const kept: string[] = [];
    await readLines(memoryBody(chunks), (line) => kept.push(line), "discard");
    expect(kept).toEqual(["one", "two"]);
  });

  it("does not deliver a blank remainder", async () => {
    const lines: string[] = [];
    await readLines(memoryBody([utf8("one\n  ")]), (line) => lines.push(line), "deliver");
    expect(lines).toEqual(["one"]);
  });

  it("stops reading and passes on an error thrown by the line handler", async () => {
    let cancelled = false;
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        controller.enqueue(utf8("bad\nnever\n"));
      },
      cancel() {
        cancelled = true;
      },
    });
    const seen: string[] = [];
    const failing = readLines(
      body,
      (line) => {
        seen.push(line);
        throw new Error(`stop at ${line}`);
      },
      "deliver",
    );
    await expect(failing).rejects.toThrow("stop at bad");
    expect(seen).toEqual(["bad"]);
    expect(cancelled).toBe(true);
  });
});
