import type { ControlScript, DoubleHandle } from "./doubles/script.mjs";

export type InstalledSeed = string | { name: string; size?: number };

export interface OllamaScript extends ControlScript {
  /** Replaces the installed models. */
  installed?: InstalledSeed[];
  /** Raw /api/tags entries served as given. */
  tags?: unknown[];
  /** Tag -> error text sent as the pull's error line. */
  pullFailures?: Record<string, string>;
  /** Tag -> bytes reported while pulling. */
  pullSizes?: Record<string, number>;
  pullSteps?: number;
  pullDelayMs?: number;
  chatReplies?: string[];
  chatChunkSize?: number;
  chatDelayMs?: number;
}

export type OllamaDouble = DoubleHandle<OllamaScript>;

export function startOllamaDouble(options?: {
  host?: string;
  port?: number;
  installed?: InstalledSeed[];
}): Promise<OllamaDouble>;
