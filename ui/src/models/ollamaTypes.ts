/** One installed model, as listed by the local runtime. */
export interface OllamaModelInfo {
  name: string;
  model?: string;
  /** Size in bytes. */
  size?: number;
  modified_at?: string;
  details?: {
    parameter_size?: string;
    quantization_level?: string;
    family?: string;
  };
}

/** One report during a download. */
export interface PullProgress {
  /** The server's status text; empty when absent. */
  status: string;
  completed?: number;
  total?: number;
  /** 0–100, when known. */
  percent?: number;
  /** Short text for the user. */
  label: string;
  /** True when the status is "success". */
  done: boolean;
}
