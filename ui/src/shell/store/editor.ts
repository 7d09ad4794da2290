import { failureMessage } from "../../agent/fileEditActions";
import { joinProjectPath } from "../../agent/filePaths";
import { readProjectText, writeProjectFile, type ProjectFileText } from "../../bridge";
import type { EditorTab } from "../appState";
import { afterClose, isDirty, withLoadedText, withSavedText, withText } from "../editorTabs";
import { liveTextOf } from "../liveTabText";
import type { Questions } from "./questions";
import type { StoreAccess } from "./storeAccess";
import { fillText, textGroup } from "../../i18n";

/** The editor's notices and questions, read in the current language. */
export const EDITOR_TEXT = textGroup("editor");

/** Why a tab whose read was lossy may not be edited. */
export function lossyReadOnlyReason(): string {
  return EDITOR_TEXT.lossyReadOnly;
}

export const UNSAVED_TEXTS = {
  get title() {
    return EDITOR_TEXT.unsavedTitle;
  },
  one: (name: string) => fillText(EDITOR_TEXT.unsavedOne, { name }),
  many: (count: number) => fillText(EDITOR_TEXT.unsavedMany, { count }),
  get save() {
    return EDITOR_TEXT.save;
  },
  get dontSave() {
    return EDITOR_TEXT.dontSave;
  },
  get cancel() {
    return EDITOR_TEXT.cancel;
  },
};

export const STALE_SAVE_TEXTS = {
  get title() {
    return EDITOR_TEXT.staleTitle;
  },
  text: (name: string) => fillText(EDITOR_TEXT.staleText, { name }),
  get overwrite() {
    return EDITOR_TEXT.overwrite;
  },
  get cancel() {
    return EDITOR_TEXT.cancel;
  },
};

export type EditorAccess = Pick<StoreAccess, "state" | "set" | "showNotice"> & {
  reloadGitStatusOf: (root: string) => Promise<void>;
  questions: Questions;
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

/** A tab as a read of its file makes it; a lossy read makes it read-only. */
function tabOfFile(path: string, relPath: string, name: string, file: ProjectFileText): EditorTab {
  const tab: EditorTab = {
    path,
    relPath,
    title: name,
    text: file.content,
    savedText: file.content,
  };
  if (file.lossy) tab.readOnlyReason = lossyReadOnlyReason();
  return tab;
}

/** The tab of a path with some members replaced; other tabs are kept as they are. */
function withTab(
  tabs: EditorTab[],
  path: string,
  change: (tab: EditorTab) => EditorTab,
): EditorTab[] {
  return tabs.map((tab) => (tab.path === path ? change(tab) : tab));
}

/** A tab without the disk's conflicting text. */
function withoutDiskText(tab: EditorTab): EditorTab {
  const rest = { ...tab };
  delete rest.diskText;
  return rest;
}

/**
 * The editor's open tabs: opening, editing, saving and closing files of the
 * project. Saves write only what the user changed, and never over a disk
 * that changed since the tab read it without asking; unsaved text is never
 * dropped without a question.
 */
export class EditorActions {
  constructor(private readonly access: EditorAccess) {}

  private root(): string | undefined {
    return this.access.state().activeProject?.path;
  }

  private tab(path: string): EditorTab | undefined {
    return this.access.state().editorTabs.find((open) => open.path === path);
  }

  private update(path: string, change: (tab: EditorTab) => EditorTab): void {
    this.access.set((state) => ({ editorTabs: withTab(state.editorTabs, path, change) }));
  }

  /** Opens a file of the active project, by its relative path, in the IDE layout. */
  async openProjectFileInIde(relPath: string): Promise<void> {
    const folder = this.access.state().activeProject?.path;
    if (!folder) return;
    this.access.set({ workspaceMode: "ide", screen: "workspace" });
    await this.openFile(joinProjectPath(folder, relPath), relPath, lastSegmentOf(relPath));
  }

  /** Activates the tab of a file, or reads the file into a new tab. */
  async openFile(path: string, relPath: string, name: string): Promise<void> {
    if (this.tab(path)) {
      this.access.set({ activeTabPath: path });
      return;
    }
    let file: ProjectFileText;
    try {
      file = await readProjectText(path, this.root());
    } catch (error) {
      this.access.showNotice(failureMessage(error) || EDITOR_TEXT.readFailed);
      return;
    }
    if (!file.exists) {
      this.access.showNotice(EDITOR_TEXT.notFound + relPath);
      return;
    }
    const tab = tabOfFile(path, relPath, name, file);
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
    if (this.tab(path)) this.access.set({ activeTabPath: path });
  }

  /**
   * The editor's text of a tab becomes the store's copy: the editor hands it
   * when the tab turns dirty or clean and when it leaves the screen, not on
   * every key. A read-only tab keeps its own.
   */
  editTab(path: string, text: string): void {
    this.access.set((state) => {
      const tab = state.editorTabs.find((open) => open.path === path);
      if (tab === undefined || tab.readOnlyReason !== undefined) return {};
      return { editorTabs: withText(state.editorTabs, path, text) };
    });
  }

  /**
   * Writes a tab's text to its file and answers whether the tab is saved. An
   * unchanged tab writes nothing, a read-only one never writes, and when the
   * disk no longer holds the text the tab was read from or last saved, the
   * user is asked before it is overwritten. The tab stays dirty when the write fails.
   */
  async saveTab(path: string): Promise<boolean> {
    const tab = this.tab(path);
    if (!tab) return false;
    if (tab.readOnlyReason !== undefined) {
      this.access.showNotice(EDITOR_TEXT.readOnly);
      return false;
    }
    if (!isDirty(tab)) return true;
    const root = this.root();
    const written = liveTextOf(tab);
    try {
      const disk = await readProjectText(tab.path, root);
      const current = this.tab(path);
      if (!current) return false;
      if (!disk.exists || disk.lossy || disk.content !== current.savedText) {
        const choice = await this.access.questions.ask({
          title: STALE_SAVE_TEXTS.title,
          text: STALE_SAVE_TEXTS.text(tab.title),
          choices: [
            { id: "cancel", label: STALE_SAVE_TEXTS.cancel },
            { id: "overwrite", label: STALE_SAVE_TEXTS.overwrite, primary: true },
          ],
          cancelId: "cancel",
        });
        if (choice !== "overwrite") {
          // The bar over the editor offers the disk's text and the comparison.
          if (disk.exists && !disk.lossy)
            this.update(path, (open) => ({ ...open, diskText: disk.content }));
          return false;
        }
      }
      await writeProjectFile(tab.path, written, root);
    } catch (error) {
      this.access.showNotice(failureMessage(error) || EDITOR_TEXT.saveFailed);
      return false;
    }
    // Typing that went on during the write keeps the tab dirty.
    this.access.set((state) => ({
      editorTabs: withSavedText(state.editorTabs, path, written).map((open) =>
        open.path === path ? { ...withoutDiskText(open), text: liveTextOf(open) } : open,
      ),
    }));
    this.access.showNotice(EDITOR_TEXT.saved + tab.title);
    const project = this.access.state().activeProject;
    if (project) await this.access.reloadGitStatusOf(project.path);
    return true;
  }

  /**
   * Closes a tab; unsaved text is saved or dropped as the user answers, and
   * "Отмена" keeps the tab. Answers whether the tab was closed.
   */
  async closeTab(path: string): Promise<boolean> {
    const tab = this.tab(path);
    if (!tab) return true;
    if (isDirty(tab)) {
      const choice = await this.askUnsaved(UNSAVED_TEXTS.one(tab.title));
      if (choice === "cancel") return false;
      if (choice === "save" && !(await this.saveTab(path))) return false;
    }
    this.access.set((state) => {
      const { tabs, activePath } = afterClose(state.editorTabs, state.activeTabPath, path);
      return { editorTabs: tabs, activeTabPath: activePath };
    });
    return true;
  }

  /**
   * Before every tab is dropped (another project, the window closing): with
   * unsaved text the user chooses to save it, drop it or stay. Answers whether
   * the tabs may go.
   */
  async confirmDropAll(): Promise<boolean> {
    const dirty = this.access.state().editorTabs.filter(isDirty);
    if (dirty.length === 0) return true;
    const first = dirty[0] as EditorTab;
    const choice = await this.askUnsaved(
      dirty.length === 1 ? UNSAVED_TEXTS.one(first.title) : UNSAVED_TEXTS.many(dirty.length),
    );
    if (choice === "cancel") return false;
    if (choice === "dont-save") return true;
    for (const tab of dirty) {
      if (!(await this.saveTab(tab.path))) return false;
    }
    return true;
  }

  /** Whether any tab holds text that is not on disk. */
  hasUnsavedText(): boolean {
    return this.access.state().editorTabs.some(isDirty);
  }

  private askUnsaved(text: string): Promise<string> {
    return this.access.questions.ask({
      title: UNSAVED_TEXTS.title,
      text,
      choices: [
        { id: "cancel", label: UNSAVED_TEXTS.cancel },
        { id: "dont-save", label: UNSAVED_TEXTS.dontSave },
        { id: "save", label: UNSAVED_TEXTS.save, primary: true },
      ],
      cancelId: "cancel",
    });
  }

  /**
   * Files of the active project changed on disk (`paths` relative, or all
   * with `overflow`): an unchanged tab takes the disk's text silently, a tab
   * with unsaved text keeps it and shows what the disk now holds.
   */
  async diskChanged(root: string, paths: readonly string[], overflow: boolean): Promise<void> {
    if (this.root() !== root) return;
    const changed = new Set(paths);
    const affected = this.access
      .state()
      .editorTabs.filter((tab) => overflow || changed.has(tab.relPath));
    await Promise.all(affected.map((tab) => this.reloadFromDisk(tab.path, root)));
  }

  private async reloadFromDisk(path: string, root: string): Promise<void> {
    let disk: ProjectFileText;
    try {
      disk = await readProjectText(path, root);
    } catch {
      return; // Unreadable now (too large, refused): the tab keeps what it has.
    }
    // A missing file keeps its tab: saving it brings the file back.
    if (!disk.exists || this.root() !== root) return;
    this.update(path, (tab) => {
      if (disk.content === tab.savedText && !disk.lossy) return withoutDiskText(tab);
      if (!isDirty(tab)) {
        const reread = tabOfFile(tab.path, tab.relPath, tab.title, disk);
        return { ...reread, revision: (tab.revision ?? 0) + 1 };
      }
      return { ...tab, diskText: disk.content };
    });
  }

  /** "Загрузить с диска": the tab takes what the disk holds; its unsaved text goes. */
  loadDiskText(path: string): void {
    this.update(path, (tab) =>
      tab.diskText === undefined ? tab : withLoadedText(withoutDiskText(tab), tab.diskText),
    );
  }

  /** "Оставить мои изменения": the disk's text becomes what a save may replace. */
  keepOwnText(path: string): void {
    this.update(path, (tab) =>
      tab.diskText === undefined ? tab : { ...withoutDiskText(tab), savedText: tab.diskText },
    );
  }
}
