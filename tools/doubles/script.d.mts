/** One scripted answer that overrides a route's normal behaviour. */
export interface ScriptedAnswer {
  /** GET when absent. */
  method?: string;
  /** The exact path, without the query. */
  path: string;
  /** 200 when absent. */
  status?: number;
  headers?: Record<string, string>;
  /** A JSON body. */
  json?: unknown;
  /** A text body. */
  body?: string;
  /** A body written piece by piece: text, or bytes given as base64 or hex. */
  chunks?: Array<string | { base64: string } | { hex: string }>;
  /** Pause between chunks (15 ms when absent). */
  chunkDelayMs?: number;
  /** Pause before the status line. */
  delayMs?: number;
  /** Never answer. */
  silent?: boolean;
  /** Keep the response open after the chunks. */
  hang?: boolean;
  /** Destroy the connection after the chunks, without ending the body. */
  cut?: boolean;
  /** How many requests it answers (1 when absent). */
  times?: number;
  /** Answer every matching request until a reset or `clearAnswers`. */
  always?: boolean;
}

export interface LoggedRequest {
  method: string;
  path: string;
  query: Record<string, string>;
  headers: Record<string, string | string[] | undefined>;
  body: string;
}

export interface ControlScript {
  /** Forget scripted answers, the request log and the double's state. */
  reset?: boolean;
  /** Forget the scripted answers only; the double's state and the log stay. */
  clearAnswers?: boolean;
  answers?: ScriptedAnswer[];
}

export interface DoubleHandle<Script extends ControlScript> {
  url: string;
  /** Applies a control script, as POST /__control does. */
  control(script: Script): void;
  /** The requests received so far, oldest first. */
  requests(): LoggedRequest[];
  close(): Promise<void>;
}
