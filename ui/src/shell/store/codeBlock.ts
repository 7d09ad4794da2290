import {
  codeBlockTarget,
  failureMessage,
  tabsAfterWrites,
  unreadableMessage,
  FILE_NOTICE,
  FILE_EDIT_TEXT,
} from "../../agent/fileEditActions";
import { shapeForFile } from "../../agent/fileEditSafety";
import { deleteProjectFile, readProjectText, writeProjectFile } from "../../bridge";
import type { EditorTab } from "../appState";
import type { ProjectEntry } from "../projectEntry";
import type { StoreAccess } from "./storeAccess";
import { textGroup } from "../../i18n";

/** Texts read in the current language. */
export const CODE_NOTICE = textGroup("fileNotice");

export type CodeBlockAccess = Pick<StoreAccess, "state" | "set" | "showNotice"> & {
  refreshWorkspace: (project: ProjectEntry | null) => Promise<void>;
  reloadGitStatusOf: (root: string) => Promise<void>;
};

/** Asks the user whether the code may replace the named file; resolves with the answer. */
export type ConfirmTarget = (fileName: string) => Promise<boolean>;

/** A write made by "Применить в файл", which the user may take back. */
export interface CodeBlockApplied {
  /** Restores the file as it was (removes a file the write created); false when refused. */
  undo: () => Promise<boolean>;
}

/** The project folder a path lies in, when it lies in the active project. */
function rootOf(path: string, project: ProjectEntry | null): string | undefined {
  const folder = project?.path;
  if (!folder) return undefined;
  const separator = folder.includes("\\") ? "\\" : "/";
  const base = folder.endsWith(separator) ? folder : folder + separator;
  return path.startsWith(base) ? folder : undefined;
}

/**
 * A code block's "Применить в файл": into the file the block names, else,
 * after the user confirms the file by name, into the active editor tab's
 * file. The file is read first: one that cannot be read as text is never
 * replaced, and the code takes the file's line ends and final line feed.
 * Resolves with a way to undo the write, or null when nothing was written.
 */
export async function applyCodeBlock(
  access: CodeBlockAccess,
  code: string,
  fileName: string | null,
  confirm?: ConfirmTarget,
): Promise<CodeBlockApplied | null> {
  const { activeProject, editorTabs, activeTabPath } = access.state();
  const activeTab = editorTabs.find((tab) => tab.path === activeTabPath) ?? null;
  const target = codeBlockTarget(fileName, activeProject?.path ?? null, activeTab);
  if (target.kind === "none") {
    access.showNotice(FILE_NOTICE.openFileFirst);
    return null;
  }
  if (target.kind === "tab" && !(await confirm?.(target.tab.relPath || target.tab.title))) {
    return null;
  }
  const path = target.kind === "file" ? target.path : target.tab.path;
  const shownName = target.kind === "file" ? target.relPath : target.tab.title;
  const root = target.kind === "file" ? activeProject?.path : rootOf(path, activeProject);
  const writeFailed = target.kind === "file" ? FILE_NOTICE.writeFailed : FILE_NOTICE.tabWriteFailed;

  let previous: string | null;
  try {
    const read = await readProjectText(path, root);
    if (read.exists && read.lossy) {
      access.showNotice(unreadableMessage(FILE_NOTICE.notTextReason));
      return null;
    }
    previous = read.exists ? read.content : null;
  } catch (error) {
    access.showNotice(unreadableMessage(failureMessage(error)));
    return null;
  }
  const content = shapeForFile(code, previous);
  if (content === previous) {
    access.showNotice(CODE_NOTICE.codeUnchanged + shownName);
    return null;
  }
  try {
    await writeProjectFile(path, content, root);
  } catch (error) {
    access.showNotice(failureMessage(error) || writeFailed);
    return null;
  }
  if (target.kind === "file") {
    const opened: EditorTab = {
      path,
      relPath: target.relPath,
      title: target.title,
      text: content,
      savedText: content,
    };
    access.set((state) => ({
      editorTabs: state.editorTabs.some((tab) => tab.path === path)
        ? tabsAfterWrites(state.editorTabs, [{ path, content }])
        : [...state.editorTabs, opened],
      activeTabPath: path,
    }));
    access.showNotice(FILE_NOTICE.codeWritten + target.relPath);
    void access.refreshWorkspace(access.state().activeProject);
  } else {
    access.set((state) => ({
      editorTabs: tabsAfterWrites(state.editorTabs, [{ path, content }]),
    }));
    access.showNotice(FILE_NOTICE.codeAppliedToTab + target.tab.title);
    // Only the Git status changes with a file the tree already lists.
    if (root !== undefined) await access.reloadGitStatusOf(root);
  }
  return { undo: () => undoWrite(access, path, root, content, previous, shownName) };
}

/**
 * Takes back a write of "Применить в файл" while the file still holds what
 * was written: the previous text goes back, a created file is removed.
 */
async function undoWrite(
  access: CodeBlockAccess,
  path: string,
  root: string | undefined,
  written: string,
  previous: string | null,
  shownName: string,
): Promise<boolean> {
  try {
    const now = await readProjectText(path, root);
    if (!now.exists || now.lossy || now.content !== written) {
      access.showNotice(FILE_EDIT_TEXT.stale);
      return false;
    }
    if (previous === null && root !== undefined) await deleteProjectFile(path, root);
    else await writeProjectFile(path, previous ?? "", root);
  } catch (error) {
    access.showNotice(failureMessage(error) || FILE_NOTICE.writeFailed);
    return false;
  }
  if (previous !== null) {
    access.set((state) => ({
      editorTabs: tabsAfterWrites(state.editorTabs, [{ path, content: previous }]),
    }));
  }
  access.showNotice(FILE_NOTICE.codeUndone + shownName);
  const project = access.state().activeProject;
  if (root !== undefined && project?.path === root) void access.refreshWorkspace(project);
  return true;
}
