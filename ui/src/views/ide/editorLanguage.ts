/** How a file is marked in the tree and on its tab. */
export type FileIconKind = "code" | "braces" | "plain";

export interface FileIconStyle {
  kind: FileIconKind;
  /** A colour, or a palette variable for the muted and amber marks. */
  color: string;
}

const AMBER = "#d9a441";
const MUTED = "var(--muted)";

const CODE_COLOURS: readonly [readonly string[], string][] = [
  [[".rs"], "#E87A5E"],
  [[".ts", ".tsx"], "#68B5F0"],
  [[".js", ".jsx", ".mjs"], "#E8C56E"],
  [[".py"], "#7DC98A"],
  [[".css", ".scss"], "#C399E8"],
];
const BRACES_ENDINGS = [".json", ".toml", ".yaml", ".yml"];

/**
 * The icon of a file by its name's ending, in lower case.
 *
 * @example fileIconStyle("lib.RS") // { kind: "code", color: "#E87A5E" }
 * @example fileIconStyle("Cargo.toml") // { kind: "braces", color: "#d9a441" }
 */
export function fileIconStyle(name: string): FileIconStyle {
  const lower = name.toLowerCase();
  for (const [endings, color] of CODE_COLOURS) {
    if (endings.some((ending) => lower.endsWith(ending))) return { kind: "code", color };
  }
  if (BRACES_ENDINGS.some((ending) => lower.endsWith(ending)))
    return { kind: "braces", color: AMBER };
  return { kind: "plain", color: MUTED };
}
