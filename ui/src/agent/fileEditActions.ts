import type { ProjectFileText } from "../bridge/types";
import type { EditorTab } from "../shell/appState";
import { withLoadedText } from "../shell/editorTabs";
import { pluralText, textGroup } from "../i18n";
import { countFileLines, looksTruncated, shapeForFile } from "./fileEditSafety";
import {
  extractFileEdits,
  type ExtractedFileEdit,
  type FileEdit,
  type FileEditStatus,
} from "./fileEdits";
import { joinProjectPath, normalizeRelPath } from "./filePaths";

/**
 * The core's file commands as the change actions use them, always confined to
 * the change's own project folder (`root`).
 */
export interface ProjectFileAccess {
  /** The file as text; a missing file answers `exists: false`; fails when it cannot be read. */
  readText(path: string, root: string): Promise<ProjectFileText>;
  /** Creates or replaces the file. */
  write(path: string, content: string, root: string): Promise<void>;
  /** Removes a file (never a folder). */
  remove(path: string, root: string): Promise<void>;
}

/** The project a turn started in: where its changes act. */
export interface EditProject {
  path: string;
  name: string;
}

/** Notices and failure texts of file changes, read in the current language. */
export const FILE_NOTICE = textGroup("fileNotice");
/** The change cards' texts, read in the current language. */
export const FILE_EDIT_TEXT = textGroup("fileEdit");

/** A file written with this content; open editor tabs of the path follow it. */
export interface WrittenFile {
  path: string;
  content: string;
}

/**
 * The text of a failure: an error's message, or the core's plain error text.
 *
 * @example failureMessage("Ошибка записи файла: отказано") // "Ошибка записи файла: отказано"
 */
export function failureMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : "";
}

/**
 * The card text of a file that could not be read, with its reason.
 *
 * @example unreadableMessage("Файл слишком большой") // "Файл не удалось прочитать — изменение не применено: Файл слишком большой"
 */
export function unreadableMessage(reason: string): string {
  return reason === "" ? FILE_EDIT_TEXT.unreadable : `${FILE_EDIT_TEXT.unreadable}: ${reason}`;
}

type Outcome = { ok: true } | { ok: false; message: string };

async function attempt(action: () => Promise<void>): Promise<Outcome> {
  try {
    await action();
    return { ok: true };
  } catch (error) {
    return { ok: false, message: failureMessage(error) };
  }
}

/** What reading a file before a write found. */
type FileState =
  { kind: "missing" } | { kind: "text"; content: string } | { kind: "unreadable"; reason: string };

async function readState(files: ProjectFileAccess, path: string, root: string): Promise<FileState> {
  try {
    const read = await files.readText(path, root);
    if (!read.exists) return { kind: "missing" };
    if (read.lossy) return { kind: "unreadable", reason: FILE_NOTICE.notTextReason };
    return { kind: "text", content: read.content };
  } catch (error) {
    return { kind: "unreadable", reason: failureMessage(error) };
  }
}

/** A change as it stands after a successful write: the new status, no error or conflict. */
function succeeded(edit: FileEdit, status: FileEditStatus): FileEdit {
  const rest = { ...edit, status };
  delete rest.error;
  delete rest.conflict;
  return rest;
}

function failed(edit: FileEdit, error: string, conflict?: FileEdit["conflict"]): FileEdit {
  const rest: FileEdit = { ...edit, error };
  if (conflict) rest.conflict = conflict;
  else delete rest.conflict;
  return rest;
}

export function editPath(edit: FileEdit): string {
  return joinProjectPath(edit.projectPath, edit.relPath);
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
    ? FILE_NOTICE.appliedAuto + only.relPath
    : pluralText(FILE_NOTICE.appliedAutoCount, written.length);
}

/**
 * A found change with the file as it is now: its previous content captured,
 * the proposal shaped to the file's line ends, or the reason it cannot be read.
 */
async function captureEdit(
  found: ExtractedFileEdit,
  project: EditProject,
  files: ProjectFileAccess,
): Promise<Omit<FileEdit, "status">> {
  const base = { ...found, projectPath: project.path, projectName: project.name };
  const state = await readState(files, joinProjectPath(project.path, found.relPath), project.path);
  if (state.kind === "unreadable") {
    // Not a new file: a file exists that the change must never overwrite blindly.
    return { ...base, previousContent: null, fileExistedBefore: true, unreadable: state.reason };
  }
  const previousContent = state.kind === "text" ? state.content : null;
  const content = shapeForFile(found.content, previousContent);
  return {
    ...base,
    content,
    lineCount: countFileLines(content),
    previousContent,
    fileExistedBefore: state.kind === "text",
  };
}

export interface ReplyEditsResult {
  /** The reply's changes with their statuses; empty when the reply names no file. */
  edits: FileEdit[];
  written: WrittenFile[];
  notice: string | null;
}

/**
 * What a finished reply does to its project: every file it proposes is read
 * (its previous content kept for rollback; only a missing file is a new file),
 * then written at once in mode "auto", only shown in mode "plan", and held for
 * approval otherwise. A file that cannot be read is never written; a proposal
 * equal to the file is "unchanged"; a proposal that looks cut short is held
 * even in mode "auto". Files are handled one after another.
 */
export async function applyReplyEdits(
  replyText: string,
  replyId: string,
  freedom: string,
  project: EditProject,
  files: ProjectFileAccess,
): Promise<ReplyEditsResult> {
  const edits: FileEdit[] = [];
  const written: WrittenFile[] = [];
  const applied: FileEdit[] = [];
  for (const found of extractFileEdits(replyText, replyId)) {
    const captured = await captureEdit(found, project, files);
    if (captured.unreadable !== undefined) {
      edits.push({ ...captured, status: freedom === "plan" ? "plan_readonly" : "pending" });
    } else if (captured.content === captured.previousContent) {
      edits.push({ ...captured, status: "unchanged" });
    } else if (freedom === "plan") {
      edits.push({ ...captured, status: "plan_readonly" });
    } else if (freedom === "auto") {
      if (looksTruncated(captured.content, captured.previousContent)) {
        edits.push({ ...captured, status: "pending", truncated: true });
        continue;
      }
      const path = editPath(captured as FileEdit);
      const result = await attempt(() => files.write(path, captured.content, project.path));
      if (result.ok) {
        const edit: FileEdit = { ...captured, status: "applied_auto" };
        edits.push(edit);
        applied.push(edit);
        written.push({ path, content: captured.content });
      } else {
        edits.push({
          ...captured,
          status: "pending",
          error: result.message || FILE_NOTICE.autoWriteFailed,
        });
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
 * Writes a change's content after reading the file again: a file that is no
 * longer what was captured for the card is left alone (a conflict the user
 * may override with `force`), and a file that could not be read is never written.
 */
async function writeEdit(
  edit: FileEdit,
  files: ProjectFileAccess,
  force: boolean,
  status: FileEditStatus,
): Promise<EditActionResult> {
  if (edit.unreadable !== undefined) {
    const error = unreadableMessage(edit.unreadable);
    return { edit: failed(edit, error), written: null, notice: error };
  }
  const path = editPath(edit);
  if (!force) {
    const state = await readState(files, path, edit.projectPath);
    const same =
      state.kind === "missing"
        ? !edit.fileExistedBefore
        : state.kind === "text" && state.content === edit.previousContent;
    if (!same)
      return {
        edit: failed(edit, FILE_EDIT_TEXT.stale, "apply"),
        written: null,
        notice: FILE_EDIT_TEXT.stale,
      };
  }
  const result = await attempt(() => files.write(path, edit.content, edit.projectPath));
  if (!result.ok) {
    const error = result.message || FILE_NOTICE.writeFailed;
    return { edit: failed(edit, error), written: null, notice: error };
  }
  return {
    edit: succeeded(edit, status),
    written: { path, content: edit.content },
    notice: FILE_NOTICE.applied + edit.relPath,
  };
}

/**
 * Approves a change ("Разрешить", "Применить вручную", "Применить снова",
 * "Всё равно применить" with `force`): its content is written into the
 * change's own project; a failure keeps the status and sets the error. The
 * previous content captured when the reply completed is kept, so a later
 * rollback restores that state and not an intermediate one.
 */
export function approveEdit(
  edit: FileEdit,
  files: ProjectFileAccess,
  force = false,
): Promise<EditActionResult> {
  return writeEdit(edit, files, force, "applied");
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
 * change is still tried. Pending changes held for a reason (cut short, not
 * readable) are written only when they are the pressed one.
 */
export async function approveAllEdits(
  edits: readonly FileEdit[],
  pressedId: string,
  files: ProjectFileAccess,
): Promise<ApproveAllResult> {
  const tried: FileEdit[] = [];
  const written: WrittenFile[] = [];
  for (const edit of edits) {
    const held = edit.truncated === true || edit.unreadable !== undefined;
    if (edit.id !== pressedId && (edit.status !== "pending" || held)) continue;
    const result = await writeEdit(edit, files, false, "applied_auto");
    tried.push(result.edit);
    if (result.written) written.push(result.written);
  }
  const notice = written.length > 0 ? `${FILE_NOTICE.autoEnabledApplied}${written.length}` : null;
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
 * "Откатить" ("Всё равно откатить" with `force`): the state before the
 * change comes back. A file the change created is removed; any other file gets
 * its captured previous content. The file must still hold what the change
 * wrote, else nothing is touched (a conflict the user may override); a file
 * whose previous content was never captured is never written.
 */
export async function rollbackEdit(
  edit: FileEdit,
  files: ProjectFileAccess,
  force = false,
): Promise<EditActionResult> {
  const path = editPath(edit);
  const root = edit.projectPath;
  const created = !edit.fileExistedBefore;
  if (!created && edit.previousContent === null) {
    return {
      edit: failed(edit, FILE_NOTICE.noPrevious),
      written: null,
      notice: FILE_NOTICE.noPrevious,
    };
  }
  const state = await readState(files, path, root);
  if (state.kind === "unreadable" && !force) {
    const error = unreadableMessage(state.reason);
    return { edit: failed(edit, error), written: null, notice: error };
  }
  const done = (written: WrittenFile | null): EditActionResult => ({
    edit: succeeded(edit, "reverted"),
    written,
    notice: FILE_NOTICE.reverted + edit.relPath,
  });
  // A created file that is gone already is back where it was.
  if (created && state.kind === "missing") return done(null);
  if (!force && !(state.kind === "text" && state.content === edit.content)) {
    return {
      edit: failed(edit, FILE_EDIT_TEXT.stale, "rollback"),
      written: null,
      notice: FILE_EDIT_TEXT.stale,
    };
  }
  const previous = edit.previousContent ?? "";
  const result = await attempt(() =>
    created ? files.remove(path, root) : files.write(path, previous, root),
  );
  if (!result.ok) {
    const error = result.message || FILE_NOTICE.rollbackFailed;
    return { edit: failed(edit, error), written: null, notice: error };
  }
  return done(created ? null : { path, content: previous });
}

export interface RollbackAllResult {
  edits: FileEdit[];
  written: WrittenFile[];
  notice: string;
}

/**
 * "Откатить всё": every applied change of a reply is rolled back, the last
 * one first, each under the rules of a single rollback; one notice counts them.
 */
export async function rollbackAllEdits(
  edits: readonly FileEdit[],
  files: ProjectFileAccess,
): Promise<RollbackAllResult> {
  const tried: FileEdit[] = [];
  const written: WrittenFile[] = [];
  let reverted = 0;
  for (const edit of [...edits].reverse()) {
    if (!isAppliedStatus(edit.status)) continue;
    const result = await rollbackEdit(edit, files);
    tried.push(result.edit);
    if (result.edit.status === "reverted") reverted += 1;
    if (result.written) written.push(result.written);
  }
  return { edits: tried, written, notice: `${FILE_NOTICE.revertedAll}${reverted}` };
}

export function isAppliedStatus(status: FileEditStatus): boolean {
  return status === "applied" || status === "applied_auto";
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
    return content === undefined ? tab : withLoadedText(tab, content);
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
