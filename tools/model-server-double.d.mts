import type { ControlScript, DoubleHandle } from "./doubles/script.mjs";

export interface ModelServerScript extends ControlScript {
  /** Replaces the served model ids. */
  models?: string[];
  /** The bearer key asked for; null: none. */
  apiKey?: string | null;
  /** Replies used in turn before the echo. */
  replies?: string[];
  /** Characters per streamed piece (4). */
  chunkSize?: number;
  /** Pause before each piece. */
  delayMs?: number;
  /** After this many pieces the stream stays open and silent; null: never. */
  stallAfterChunks?: number | null;
}

export type ModelServerDouble = DoubleHandle<ModelServerScript>;

export function startModelServerDouble(options?: {
  host?: string;
  port?: number;
  models?: string[];
  apiKey?: string | null;
}): Promise<ModelServerDouble>;
