// Helpers for tests that script byte-exact chunk boundaries in the doubles.

const encoder = new TextEncoder();

export function utf8(text: string): Uint8Array {
  return encoder.encode(text);
}

export function base64Chunk(bytes: Uint8Array): { base64: string } {
  let binary = "";
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return { base64: btoa(binary) };
}

/** The UTF-8 bytes of `text` cut at the given byte offsets, as scripted chunks. */
export function splitAtBytes(text: string, ...offsets: number[]): { base64: string }[] {
  const bytes = utf8(text);
  const cuts = [0, ...offsets, bytes.length];
  const chunks: { base64: string }[] = [];
  for (let i = 0; i + 1 < cuts.length; i += 1)
    chunks.push(base64Chunk(bytes.subarray(cuts[i], cuts[i + 1])));
  return chunks;
}

/** A server-sent event line carrying one text fragment. */
export function deltaLine(content: string, end = "\n"): string {
  return `data: ${JSON.stringify({ choices: [{ index: 0, delta: { content } }] })}${end}`;
}

/** An in-memory body that delivers the given chunks one by one. */
export function memoryBody(chunks: readonly Uint8Array[]): ReadableStream<Uint8Array> {
  let index = 0;
  return new ReadableStream<Uint8Array>({
    pull(controller) {
      const chunk = chunks[index];
      index += 1;
      if (chunk === undefined) controller.close();
      else controller.enqueue(chunk);
    },
  });
}

/** A port on which nothing listens: a double that was started and closed again. */
export const CLOSED_PORT_URL = "http://127.0.0.1:9";
