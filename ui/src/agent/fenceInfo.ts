import { languageFromPath, looksLikeFilePath, normalizeRelPath } from "./filePaths";

/** What the info string of a fenced code block says: its language and the file it names. */
export interface FenceInfo {
  /** Language id, lower case; "text" when the info gives none. */
  lang: string;
  /** The named file as a safe project-relative path, or null. */
  file: string | null;
}

/** The normalised path when a candidate is a safe path that reads as a file, else null. */
function namedFile(candidate: string): string | null {
  const path = normalizeRelPath(candidate);
  return path !== null && looksLikeFilePath(path) ? path : null;
}

/** "lang:path" as a whole, the form the agent is asked to use. */
const WORD_COLON_PATH = /^([A-Za-z0-9_+-]+):(\S+)$/;

const DRIVE_PATH = /^[A-Za-z]:[/\\]/;

/** file=, path= or title= at the start of the words after the language. */
const NAMED_ATTRIBUTE = /^(?:file|path|title)=["']?([^\s"']+)/i;

/**
 * The language and file named by a fence's info string (the text after the three
 * opening backticks, up to the line end). Accepted forms: "tsx:src/App.tsx",
 * "ts src/a.ts", 'ts title="src/a.ts"' (also file= and path=), and a lone path.
 *
 * @example parseFenceInfo("tsx:src/App.tsx") // { lang: "tsx", file: "src/App.tsx" }
 * @example parseFenceInfo("src/main.rs") // { lang: "rust", file: "src/main.rs" }
 * @example parseFenceInfo("Python") // { lang: "python", file: null }
 */
export function parseFenceInfo(info: string): FenceInfo {
  const trimmed = info.trim();
  if (trimmed === "") return { lang: "text", file: null };

  const colonForm = WORD_COLON_PATH.exec(trimmed);
  // C:\x and c:/x are drive paths, not the language "c" with a path from the root.
  if (colonForm !== null && !DRIVE_PATH.test(trimmed)) {
    const file = namedFile(colonForm[2] ?? "");
    if (file !== null) return { lang: (colonForm[1] ?? "").toLowerCase(), file };
  }

  const parts = trimmed.split(/\s+/);
  const first = parts[0] ?? "";
  if (parts.length >= 2) {
    const attribute = NAMED_ATTRIBUTE.exec(parts.slice(1).join(" "));
    const file = namedFile(attribute?.[1] ?? parts[1] ?? "");
    if (file !== null) return { lang: first.toLowerCase(), file };
  } else {
    const file = namedFile(first);
    if (file !== null) return { lang: languageFromPath(file), file };
  }
  return { lang: first.toLowerCase() || "text", file: null };
}

/** The comment forms that may name a block's file on its first line. */
const PATH_COMMENTS: readonly RegExp[] = [
  /^\/\/\s*(?:file|filepath|path)\s*:(.*)$/i,
  /^#\s*(?:file|filepath|path)\s*:(.*)$/i,
  /^--\s*(?:file|filepath|path)\s*:(.*)$/i,
  /^\/\*\s*(?:file|filepath|path)\s*:(.*?)\*\/$/i,
  /^<!--\s*(?:file|filepath|path)\s*:(.*?)-->$/i,
];

/** A block's file named by a comment on its first line, and the block without that line. */
export interface PathComment {
  file: string;
  content: string;
}

/**
 * The file named by a comment on the first line of a block, with the content that
 * remains once that line is removed; null when the first line names no file. The
 * comment is a line comment ("//", "#" or "--"), a block comment or an HTML comment
 * holding file, filepath or path (any case), a colon and the path.
 *
 * @example readPathComment("# file: tools/run.py\nprint(1)") // { file: "tools/run.py", content: "print(1)" }
 * @example readPathComment("# file: run\nprint(1)") // null
 */
export function readPathComment(content: string): PathComment | null {
  const lineEnd = content.indexOf("\n");
  const firstLine = (lineEnd === -1 ? content : content.slice(0, lineEnd)).trim();
  for (const form of PATH_COMMENTS) {
    const match = form.exec(firstLine);
    if (match === null) continue;
    const file = namedFile(match[1] ?? "");
    if (file === null) return null;
    return { file, content: lineEnd === -1 ? "" : content.slice(lineEnd + 1) };
  }
  return null;
}
