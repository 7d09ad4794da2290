import { parseFenceInfo, readPathComment } from "./fenceInfo";
import { countLines, isRepositoryMetadata } from "./fileEditSafety";
import { languageFromPath } from "./filePaths";

/** Where a proposed file change stands. */
export type FileEditStatus =
  | "pending"
  | "applied"
  | "applied_auto"
  | "plan_readonly"
  | "rejected"
  | "reverted"
  /** The proposal equals the file (line ends included): nothing to write. */
  | "unchanged";

/** One file that a reply proposes to write with its complete new content; held in memory only. */
export interface FileEdit {
  /** The reply's id, "-edit-" and a counter from 0 in order of first appearance. */
  id: string;
  /** Project-relative, "/"-separated, safe path. */
  relPath: string;
  /** Language id of the block. */
  lang: string;
  /**
   * The complete new file content as it is written: once the file was read,
   * with the file's own line ends and final line feed.
   */
  content: string;
  /** Lines of `content`: 0 when empty, else line feeds plus one. */
  lineCount: number;
  status: FileEditStatus;
  /** The file's content before the change; null when it could not be read (a new file). */
  previousContent: string | null;
  /** Whether the file could be read before the change. */
  fileExistedBefore: boolean;
  /** The last write or rollback failure, shown with the change. */
  error?: string;
  /** The project folder of the turn that proposed the change: every action acts there. */
  projectPath: string;
  /** That project's name, shown when it is not the active project. */
  projectName: string;
  /**
   * Why the existing file could not be read as text (too large, not UTF-8,
   * no permission): the change is never written.
   */
  unreadable?: string;
  /** Set when the proposal looks cut short: held for the user, never written automatically. */
  truncated?: boolean;
  /**
   * The file on disk no longer is what the card expects: before an apply, not
   * the captured previous content; before a rollback, not what the card wrote.
   */
  conflict?: "apply" | "rollback";
}

/** A change as found in a reply, before the file is read or written. */
export type ExtractedFileEdit = Pick<FileEdit, "id" | "relPath" | "lang" | "content" | "lineCount">;

/** A complete fenced block: its info string and its body without the closing line end. */
export interface FencedBlock {
  info: string;
  content: string;
}

const FENCE = "```";

/**
 * Every complete fenced block of a text, in order: three backticks, the info string
 * up to the next line feed, and the body up to the nearest following three
 * backticks. A block left open at the end of the text is not returned.
 *
 * @example findFencedBlocks("```ts\nlet a;\n```") // [{ info: "ts", content: "let a;" }]
 */
export function findFencedBlocks(text: string): FencedBlock[] {
  const blocks: FencedBlock[] = [];
  let from = 0;
  // indexOf scanning keeps this linear: once no line feed or closing fence is
  // left after an opening, no later opening can complete either.
  for (;;) {
    const open = text.indexOf(FENCE, from);
    if (open === -1) break;
    const infoEnd = text.indexOf("\n", open + FENCE.length);
    if (infoEnd === -1) break;
    const close = text.indexOf(FENCE, infoEnd + 1);
    if (close === -1) break;
    blocks.push({
      info: text.slice(open + FENCE.length, infoEnd),
      content: withoutTrailingLineEnd(text.slice(infoEnd + 1, close)),
    });
    from = close + FENCE.length;
  }
  return blocks;
}

/** The body without the line end before its closing fence (a CR LF counts as one). */
function withoutTrailingLineEnd(body: string): string {
  if (body.endsWith("\r\n")) return body.slice(0, -2);
  return body.endsWith("\n") ? body.slice(0, -1) : body;
}

/**
 * The file changes a reply proposes: every complete fenced block that names a file,
 * through its info string or a path comment on its first line. Blocks for the same
 * path (compared in lower case) make one change: the later block gives its language,
 * spelling and content, the first keeps its id and its place in the list. A block
 * for the repository's metadata (a ".git" segment) is never a change.
 *
 * @example extractFileEdits("```tsx:src/App.tsx\nexport {};\n```", "m1")
 * // [{ id: "m1-edit-0", relPath: "src/App.tsx", lang: "tsx", content: "export {};", lineCount: 1 }]
 */
export function extractFileEdits(text: string, idPrefix: string): ExtractedFileEdit[] {
  // A Map keeps the place of a key's first insertion when its value is replaced.
  const byKey = new Map<string, ExtractedFileEdit>();
  for (const block of findFencedBlocks(text)) {
    const info = parseFenceInfo(block.info);
    let { lang } = info;
    let relPath = info.file;
    let { content } = block;
    if (relPath === null) {
      const comment = readPathComment(content);
      if (comment === null) continue;
      relPath = comment.file;
      content = comment.content;
      if (lang === "text") lang = languageFromPath(relPath);
    }
    if (isRepositoryMetadata(relPath)) continue;
    const key = relPath.toLowerCase();
    const id = byKey.get(key)?.id ?? `${idPrefix}-edit-${byKey.size}`;
    byKey.set(key, { id, relPath, lang, content, lineCount: countLines(content) });
  }
  return [...byKey.values()];
}
