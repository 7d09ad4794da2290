// Cost of the two stream readers on large streams delivered in small chunks:
// per-size figures that grow in step with the size show linear cost, also for
// one long line that arrives in thousands of pieces.
import { bench, describe } from "vitest";
import { readPullStream } from "../models/ollamaClient";
import { readChatStream } from "./chatStream";
import { deltaLine, memoryBody, utf8 } from "./testChunks";

const CHUNK_BYTES = 64;
const MB = 1024 * 1024;

function chunked(text: string): Uint8Array[] {
  const bytes = utf8(text);
  const chunks: Uint8Array[] = [];
  for (let at = 0; at < bytes.length; at += CHUNK_BYTES)
    chunks.push(bytes.subarray(at, at + CHUNK_BYTES));
  return chunks;
}

function repeatLines(line: string, bytes: number): string {
  return line.repeat(Math.ceil(bytes / utf8(line).length));
}

const SIZES = [1, 4, 16];
const noop = () => undefined;
const fail = (text: string) => new Error(text);

describe("chat stream (server-sent events), 64-byte chunks", () => {
  for (const size of SIZES) {
    const events = chunked(
      repeatLines(deltaLine("Фрагмент ответа, text 😀", "\r\n") + ": keep-alive\n", size * MB),
    );
    bench(`${size} MB of events`, () => readChatStream(memoryBody(events), noop), {
      iterations: 5,
      time: 0,
    });
  }
  for (const size of SIZES) {
    const longLine = chunked(deltaLine("ж".repeat((size * MB) / 2)));
    bench(`one ${size} MB event line`, () => readChatStream(memoryBody(longLine), noop), {
      iterations: 5,
      time: 0,
    });
  }
});

describe("pull stream (newline-delimited JSON), 64-byte chunks", () => {
  for (const size of SIZES) {
    const line =
      '{"status":"pulling 9107776d4419","digest":"sha256:9107","total":4800000000,"completed":1200000000}\n';
    const lines = chunked(repeatLines(line, size * MB));
    bench(`${size} MB of progress lines`, () => readPullStream(memoryBody(lines), noop, fail), {
      iterations: 5,
      time: 0,
    });
  }
  for (const size of SIZES) {
    const longLine = chunked(`{"status":"${"x".repeat(size * MB)}"}`);
    bench(
      `one ${size} MB unterminated line`,
      () => readPullStream(memoryBody(longLine), noop, fail),
      {
        iterations: 5,
        time: 0,
      },
    );
  }
});
