/** Glyph keys of the model brands; an unknown key draws the "local" glyph. */
export type ModelBrand =
  | "router"
  | "anthropic"
  | "openai"
  | "google"
  | "xai"
  | "deepseek"
  | "zhipu"
  | "moonshot"
  | "tencent"
  | "local";

export type LocalTier = "light" | "balanced" | "pro";

/** One selectable model, cloud or local. */
export interface ModelDescriptor {
  /** Sent on the wire as `model` (cloud), or a local id beginning "local-". */
  id: string;
  name: string;
  /** Short name for compact places. */
  shortLabel: string;
  /** Maker's name; "Local" for local models. */
  vendor: string;
  /** Glyph key; usually a {@link ModelBrand}. */
  brand: string;
  /** Context size in tokens. */
  contextWindow: number;
  /** Quota cost factor; 0 for local models. */
  quotaMultiplier: number;
  supportsReasoning: boolean;
  /** Availability word from the gateway; kept, not displayed. */
  status: string;
  tagline: string;
  /** The Ollama model name to run (local models only). */
  ollamaTag?: string;
  /** Memory hint such as "~6 ГБ RAM" (local models only). */
  ramHint?: string;
  tier?: LocalTier;
  /** Family id of the local catalogue, or "custom". */
  localFamily?: string;
  /** The user's model server that serves it (its models only). */
  serverId?: string;
}
