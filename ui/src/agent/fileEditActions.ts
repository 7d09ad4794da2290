import type { EditorTab } from "../shell/appState";
import { extractFileEdits, type FileEdit, type FileEditStatus } from "./fileEdits";
import { joinProjectPath, normalizeRelPath } from "./filePaths";

/** Reading and writing project files by absolute path (the core's file commands). */
export interface ProjectFileAccess {
  /** The file's text; fails for a missing or unreadable file. */
  read(path: string): Promise<string>;
  /** Creates or replaces the file. */
  write(path: string, content: string): Promise<void>;
}

/** A file written with this content; open editor tabs of the path follow it. */
export interface WrittenFile {
  path: string;
  content: string;
}

export const NOTICE_APPLIED_AUTO = "Применено автоматически: ";
export const NOTICE_NO_PROJECT_FOLDER = "Сначала откройте локальную папку проекта.";
export const NOTICE_APPLIED = "Применено: ";
export const NOTICE_AUTO_ENABLED = "Включён режим Автоправки";
export const NOTICE_AUTO_ENABLED_APPLIED = "Режим Автоправки включён · применено файлов: ";
export const NOTICE_REVERTED = "Откачено: ";
export const NOTICE_CODE_WRITTEN = "Код записан в ";
export const NOTICE_CODE_APPLIED_TO_TAB = "Применено в ";
export const NOTICE_OPEN_FILE_FIRST = "Откройте файл в IDE, чтобы применить код.";
export const AUTO_WRITE_FAILED = "Ошибка автозаписи файла";
export const WRITE_FAILED = "Не удалось записать файл";
export const ROLLBACK_FAILED = "Не удалось откатить файл";
export const TAB_WRITE_FAILED = "Ошибка записи файла";

/**
 * The text of a failure: an error's message, or the core's plain error text.
 *
 * @example failureMessage("Ошибка записи файла: отказано") // "Ошибка записи файла: отказано"
 */
export function failureMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : "";
}

type WriteResult = { ok: true } | { ok: false; message: string };

async function tryWrite(files: ProjectFileAccess, path: string, content: string) {
  try {
    await files.write(path, content);
    return { ok: true } as WriteResult;
  } catch (error) {
    return { ok: false, message: failureMessage(error) } as WriteResult;
  }
}

/** A change as it stands after a successful write: the new status, no error. */
function succeeded(edit: FileEdit, status: FileEditStatus): FileEdit {
  const rest = { ...edit, status };
  delete rest.error;
  return rest;
}

/**
 * The notice after automatic writes: the one file's path, or how many were written.
 *
 * @example autoAppliedNotice([edit]) // "Применено автоматически: src/App.tsx"
 */
export function autoAppliedNotice(written: readonly FileEdit[]): string | null {
  const [only] = written;
  if (!only) return null;
  return written.length === 1
    ? NOTICE_APPLIED_AUTO + only.relPath
    : `${NOTICE_APPLIED_AUTO}${written.length} файла(ов)`;
}

export interface ReplyEditsResult {
  /** The reply's changes with their statuses; empty when the reply names no file. */
  edits: FileEdit[];
  written: WrittenFile[];
  notice: string | null;
}

/**
 * What a finished reply does to the project: every file it proposes is read
 * (its previous content kept for rollback; a failed read means a new file),
 * then written at once in mode "auto", only shown in mode "plan", and held for
 * approval otherwise. Files are handled one after another. A failed automatic
 * write leaves the change pending with the failure in its card.
 */
export async function applyReplyEdits(
  replyText: string,
  replyId: string,
  freedom: string,
  folder: string,
  files: ProjectFileAccess,
): Promise<ReplyEditsResult> {
  const edits: FileEdit[] = [];
  const written: WrittenFile[] = [];
  const applied: FileEdit[] = [];
  for (const found of extractFileEdits(replyText, replyId)) {
    const path = joinProjectPath(folder, found.relPath);
    let previousContent: string | null = null;
    try {
      previousContent = await files.read(path);
    } catch {
      // A file that cannot be read is one the change creates.
    }
    const captured = { ...found, previousContent, fileExistedBefore: previousContent !== null };
    if (freedom === "plan") {
      edits.push({ ...captured, status: "plan_readonly" });
    } else if (freedom === "auto") {
      const result = await tryWrite(files, path, found.content);
      if (result.ok) {
        const edit: FileEdit = { ...captured, status: "applied_auto" };
        edits.push(edit);
        applied.push(edit);
        written.push({ path, content: found.content });
      } else {
        edits.push({ ...captured, status: "pending", error: result.message || AUTO_WRITE_FAILED });
      }
    } else {
      edits.push({ ...captured, status: "pending" });
    }
  }
  return { edits, written, notice: autoAppliedNotice(applied) };
}

/** What one card action did: the change as it now stands, the file written, the notice. */
export interface EditActionResult {
  edit: FileEdit;
  written: WrittenFile | null;
  notice: string;
}

/**
 * Approves a change ("Разрешить", "Применить вручную", "Применить снова"): its
 * content is written; a failure keeps the status and sets the error. The
 * previous content captured when the reply completed is kept, so a later
 * rollback restores that state and not an intermediate one.
 */
export async function approveEdit(
  edit: FileEdit,
  folder: string,
  files: ProjectFileAccess,
): Promise<EditActionResult> {
  const path = joinProjectPath(folder, edit.relPath);
  const result = await tryWrite(files, path, edit.content);
  if (!result.ok) {
    const error = result.message || WRITE_FAILED;
    return { edit: { ...edit, error }, written: null, notice: error };
  }
  return {
    edit: succeeded(edit, "applied"),
    written: { path, content: edit.content },
    notice: NOTICE_APPLIED + edit.relPath,
  };
}

export interface ApproveAllResult {
  /** The changes that were tried, as they now stand. */
  edits: FileEdit[];
  written: WrittenFile[];
  /** Only when at least one file was written. */
  notice: string | null;
}

/**
 * "Всегда разрешать (Авто)": the pressed change and every pending one of the
 * reply are written, in list order; a failure marks its card and the next
 * change is still tried.
 */
export async function approveAllEdits(
  edits: readonly FileEdit[],
  pressedId: string,
  folder: string,
  files: ProjectFileAccess,
): Promise<ApproveAllResult> {
  const tried: FileEdit[] = [];
  const written: WrittenFile[] = [];
  for (const edit of edits) {
    if (edit.id !== pressedId && edit.status !== "pending") continue;
    const path = joinProjectPath(folder, edit.relPath);
    const result = await tryWrite(files, path, edit.content);
    if (result.ok) {
      tried.push(succeeded(edit, "applied_auto"));
      written.push({ path, content: edit.content });
    } else {
      tried.push({ ...edit, error: result.message || WRITE_FAILED });
    }
  }
  const notice = written.length > 0 ? `${NOTICE_AUTO_ENABLED_APPLIED}${written.length}` : null;
  return { edits: tried, written, notice };
}

/**
 * "Отклонить": the disk is not touched.
 *
 * @example rejectEdit(edit).status // "rejected"
 */
export function rejectEdit(edit: FileEdit): FileEdit {
  return succeeded(edit, "rejected");
}

/**
 * "Откатить": the content captured before the change goes back; a file the
 * change created is left empty, not deleted.
 */
export async function rollbackEdit(
  edit: FileEdit,
  folder: string,
  files: ProjectFileAccess,
): Promise<EditActionResult> {
  const path = joinProjectPath(folder, edit.relPath);
  const content = edit.previousContent ?? "";
  const result = await tryWrite(files, path, content);
  if (!result.ok) {
    const error = result.message || ROLLBACK_FAILED;
    return { edit: { ...edit, error }, written: null, notice: error };
  }
  return {
    edit: succeeded(edit, "reverted"),
    written: { path, content },
    notice: NOTICE_REVERTED + edit.relPath,
  };
}

/**
 * The editor tabs after files were written: a tab of a written path shows the
 * written content and counts as saved.
 *
 * @example tabsAfterWrites([tab], [{ path: tab.path, content: "x" }])[0].savedText // "x"
 */
export function tabsAfterWrites(
  tabs: readonly EditorTab[],
  written: readonly WrittenFile[],
): EditorTab[] {
  if (written.length === 0) return [...tabs];
  // The last write of a path is what the disk holds.
  const byPath = new Map(written.map((file) => [file.path, file.content]));
  return tabs.map((tab) => {
    const content = byPath.get(tab.path);
    return content === undefined ? tab : { ...tab, text: content, savedText: content };
  });
}

/** Where a code block's "Применить в файл" writes. */
export type CodeBlockTarget =
  | { kind: "file"; path: string; relPath: string; title: string }
  | { kind: "tab"; tab: EditorTab }
  | { kind: "none" };

/**
 * The target of a code block: the file it names inside the active project
 * (never a name with "..", nor one that does not stay inside the folder), else
 * the active editor tab, else nothing.
 *
 * @example codeBlockTarget("src/a.ts", "/p", null) // { kind: "file", path: "/p/src/a.ts", relPath: "src/a.ts", title: "a.ts" }
 */
export function codeBlockTarget(
  fileName: string | null,
  folder: string | null,
  activeTab: EditorTab | null,
): CodeBlockTarget {
  const relPath = fileName && !fileName.includes("..") ? normalizeRelPath(fileName) : null;
  if (relPath && folder) {
    const segments = relPath.split("/");
    return {
      kind: "file",
      path: joinProjectPath(folder, relPath),
      relPath,
      title: segments[segments.length - 1] || relPath,
    };
  }
  if (activeTab) return { kind: "tab", tab: activeTab };
  return { kind: "none" };
}
