import {
  codeBlockTarget,
  failureMessage,
  NOTICE_CODE_APPLIED_TO_TAB,
  NOTICE_CODE_WRITTEN,
  NOTICE_OPEN_FILE_FIRST,
  TAB_WRITE_FAILED,
  tabsAfterWrites,
  WRITE_FAILED,
} from "../../agent/fileEditActions";
import { writeProjectFile } from "../../bridge";
import type { EditorTab } from "../appState";
import type { ProjectEntry } from "../projectEntry";
import type { StoreAccess } from "./storeAccess";

export type CodeBlockAccess = Pick<StoreAccess, "state" | "set" | "showNotice"> & {
  refreshWorkspace: (project: ProjectEntry | null) => Promise<void>;
  reloadGitStatusOf: (root: string) => Promise<void>;
};

/**
 * A code block's "Применить в файл": into the file the block names, else into
 * the active editor tab's file.
 */
export async function applyCodeBlock(
  access: CodeBlockAccess,
  code: string,
  fileName: string | null,
): Promise<void> {
  const { activeProject, editorTabs, activeTabPath } = access.state();
  const activeTab = editorTabs.find((tab) => tab.path === activeTabPath) ?? null;
  const target = codeBlockTarget(fileName, activeProject?.path ?? null, activeTab);
  if (target.kind === "none") {
    access.showNotice(NOTICE_OPEN_FILE_FIRST);
    return;
  }
  const path = target.kind === "file" ? target.path : target.tab.path;
  try {
    await writeProjectFile(path, code);
  } catch (error) {
    access.showNotice(
      failureMessage(error) || (target.kind === "file" ? WRITE_FAILED : TAB_WRITE_FAILED),
    );
    return;
  }
  if (target.kind === "file") {
    const opened: EditorTab = {
      path,
      relPath: target.relPath,
      title: target.title,
      text: code,
      savedText: code,
    };
    access.set((state) => ({
      editorTabs: state.editorTabs.some((tab) => tab.path === path)
        ? tabsAfterWrites(state.editorTabs, [{ path, content: code }])
        : [...state.editorTabs, opened],
      activeTabPath: path,
    }));
    access.showNotice(NOTICE_CODE_WRITTEN + target.relPath);
    void access.refreshWorkspace(access.state().activeProject);
    return;
  }
  access.set((state) => ({
    editorTabs: tabsAfterWrites(state.editorTabs, [{ path, content: code }]),
  }));
  access.showNotice(NOTICE_CODE_APPLIED_TO_TAB + target.tab.title);
  // Only the Git status changes with a file the tree already lists.
  const project = access.state().activeProject;
  if (project) await access.reloadGitStatusOf(project.path);
}
