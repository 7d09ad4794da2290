/**
 * Reads what a turn sends beside the open file: each attached file afresh
 * through the core's confined read, and the repository map through the core's
 * capped file list. Never throws: a file that cannot be read becomes a reason.
 */
import type { ProjectFileText, ProjectPathList } from "../bridge";
import { REPOSITORY_MAP_LINES, type AttachmentRead, type RepositoryMap } from "./attachedContext";

/** The core's confined read of one file: a relative path inside `root`. */
export type ReadText = (path: string, root: string) => Promise<ProjectFileText>;
/** The core's capped list of the project's files. */
export type ListPaths = (root: string, limit: number) => Promise<ProjectPathList>;

/** The core's texts that tell why a read was refused. */
const OUTSIDE_PREFIX = "Путь вне папки проекта";
const TOO_LARGE_PREFIX = "Файл слишком большой";

/**
 * One attached file as the turn sees it: its text, or why there is none.
 *
 * @example await readAttachment("a.bin", "/p", async () => ({ exists: true, content: "\uFFFD", lossy: true, size: 1 }))
 * // { path: "a.bin", unreadable: "binary" }
 */
export async function readAttachment(
  path: string,
  root: string | null,
  readText: ReadText,
): Promise<AttachmentRead> {
  if (root === null) return { path, unreadable: "noProject" };
  try {
    const read = await readText(path, root);
    if (!read.exists) return { path, unreadable: "missing" };
    if (read.lossy) return { path, unreadable: "binary" };
    return { path, text: read.content };
  } catch (error) {
    const text = typeof error === "string" ? error : error instanceof Error ? error.message : "";
    if (text.startsWith(OUTSIDE_PREFIX)) return { path, unreadable: "outside" };
    if (text.startsWith(TOO_LARGE_PREFIX)) return { path, unreadable: "tooLarge" };
    return text === ""
      ? { path, unreadable: "failed" }
      : { path, unreadable: "failed", detail: text };
  }
}

/** Every attached file, read at once, in attachment order. */
export function readAttachments(
  paths: readonly string[],
  root: string | null,
  readText: ReadText,
): Promise<AttachmentRead[]> {
  return Promise.all(paths.map((path) => readAttachment(path, root, readText)));
}

/** The repository map of the project; null without a project or when the core cannot list it. */
export async function readRepositoryMap(
  root: string | null,
  listPaths: ListPaths,
): Promise<RepositoryMap | null> {
  if (root === null) return null;
  try {
    return await listPaths(root, REPOSITORY_MAP_LINES);
  } catch {
    return null;
  }
}
