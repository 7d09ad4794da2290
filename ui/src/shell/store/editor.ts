import { failureMessage } from "../../agent/fileEditActions";
import { joinProjectPath } from "../../agent/filePaths";
import { readProjectFile, writeProjectFile } from "../../bridge";
import type { EditorTab } from "../appState";
import { afterClose, withSavedText, withText } from "../editorTabs";
import type { StoreAccess } from "./storeAccess";

const NOTICE_READ_FAILED = "Не удалось прочитать файл";
const NOTICE_SAVED = "Сохранено: ";
const NOTICE_SAVE_FAILED = "Ошибка сохранения файла";

export type EditorAccess = Pick<StoreAccess, "state" | "set" | "showNotice"> & {
  reloadGitStatusOf: (root: string) => Promise<void>;
};

/**
 * The last segment of a "/"-separated path, or the whole text.
 *
 * @example lastSegmentOf("src/app/main.ts") // "main.ts"
 */
export function lastSegmentOf(relPath: string): string {
  const segments = relPath.split("/");
  return segments[segments.length - 1] || relPath;
}

/** The editor's open tabs: opening, editing, saving and closing files of the project. */
export class EditorActions {
  constructor(private readonly access: EditorAccess) {}

  /** Opens a file of the active project, by its relative path, in the IDE layout. */
  async openProjectFileInIde(relPath: string): Promise<void> {
    const folder = this.access.state().activeProject?.path;
    if (!folder) return;
    this.access.set({ workspaceMode: "ide", screen: "workspace" });
    await this.openFile(joinProjectPath(folder, relPath), relPath, lastSegmentOf(relPath));
  }

  /** Activates the tab of a file, or reads the file into a new tab. */
  async openFile(path: string, relPath: string, name: string): Promise<void> {
    if (this.access.state().editorTabs.some((tab) => tab.path === path)) {
      this.access.set({ activeTabPath: path });
      return;
    }
    let text: string;
    try {
      text = await readProjectFile(path);
    } catch (error) {
      this.access.showNotice(failureMessage(error) || NOTICE_READ_FAILED);
      return;
    }
    const tab: EditorTab = { path, relPath, title: name, text, savedText: text };
    this.access.set((state) => ({
      // Two quick opens of one file make one tab.
      editorTabs: state.editorTabs.some((open) => open.path === path)
        ? state.editorTabs
        : [...state.editorTabs, tab],
      activeTabPath: path,
    }));
  }

  /** Makes an open tab the active one. */
  selectTab(path: string): void {
    if (this.access.state().editorTabs.some((tab) => tab.path === path))
      this.access.set({ activeTabPath: path });
  }

  /** Every change in the editor replaces the active tab's text. */
  editActiveTab(text: string): void {
    this.access.set((state) => ({
      editorTabs: withText(state.editorTabs, state.activeTabPath, text),
    }));
  }

  /** Writes a tab's text to its file; the tab stays dirty when the write fails. */
  async saveTab(path: string): Promise<void> {
    const tab = this.access.state().editorTabs.find((open) => open.path === path);
    if (!tab) return;
    const written = tab.text;
    try {
      await writeProjectFile(tab.path, written, this.access.state().activeProject?.path);
    } catch (error) {
      this.access.showNotice(failureMessage(error) || NOTICE_SAVE_FAILED);
      return;
    }
    this.access.set((state) => ({ editorTabs: withSavedText(state.editorTabs, path, written) }));
    this.access.showNotice(NOTICE_SAVED + tab.title);
    const project = this.access.state().activeProject;
    if (project) await this.access.reloadGitStatusOf(project.path);
  }

  /** Drops a tab and its unsaved text; closing the active one activates the last remaining tab. */
  closeTab(path: string): void {
    this.access.set((state) => {
      const { tabs, activePath } = afterClose(state.editorTabs, state.activeTabPath, path);
      return { editorTabs: tabs, activeTabPath: activePath };
    });
  }
}
