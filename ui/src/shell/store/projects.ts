import {
  getProjectSummary,
  localRemoveProject,
  localUpsertProject,
  pickProjectFolder,
  type ProjectSummary,
} from "../../bridge";
import {
  entryForFolder,
  folderPath,
  recordFromEntry,
  reopenedEntry,
  withSummary,
  type ProjectEntry,
} from "../projectEntry";
import { translate } from "../../i18n";
import { SHELL_TEXT } from "../shellTexts";
import { settled, type Alive, type StoreAccess } from "./storeAccess";

export type ProjectAccess = Pick<StoreAccess, "state" | "set" | "now" | "showNotice"> & {
  /** Asks about unsaved text before the tabs go; false keeps everything as it is. */
  confirmDropAll: () => Promise<boolean>;
};

/** The message of an error object; rejections of commands are plain texts and carry none. */
function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : "";
}

/** The remembered project folders: opening, adding, forgetting, and their summaries. */
export class ProjectActions {
  constructor(private readonly access: ProjectAccess) {}

  /** One remembered project summarised afresh at boot; the stored record follows. */
  async refreshSummary(path: string, alive: Alive): Promise<void> {
    const summary = await settled(getProjectSummary(path));
    if (!alive() || !summary?.exists) return;
    const entry = this.access.state().projects.find((project) => project.path === path);
    // A project forgotten meanwhile stays forgotten: writing it would bring it back.
    if (!entry) return;
    const updated = withSummary(entry, summary);
    this.access.set((state) => ({
      projects: state.projects.map((project) => (project.path === path ? updated : project)),
      activeProject: state.activeProject?.path === path ? updated : state.activeProject,
    }));
    localUpsertProject(recordFromEntry(updated)).catch(() => undefined);
  }

  /**
   * Whether the tabs may go for `path` to become the active project: the same
   * project keeps them, another asks about unsaved text first.
   */
  private async mayLeaveFor(path: string): Promise<boolean> {
    if (this.access.state().activeProject?.path === path) return true;
    return this.access.confirmDropAll();
  }

  /** The open tabs after `path` becomes the active project: kept for the same project. */
  private tabsFor(path: string) {
    const state = this.access.state();
    return state.activeProject?.path === path
      ? { editorTabs: state.editorTabs, activeTabPath: state.activeTabPath }
      : { editorTabs: [], activeTabPath: null };
  }

  /** Makes a remembered project active, with its summary taken afresh; unsaved text is asked about. */
  async openProject(entry: ProjectEntry): Promise<void> {
    if (!(await this.mayLeaveFor(entry.path))) return;
    const summary = await settled(getProjectSummary(entry.path));
    const updated = reopenedEntry(entry, summary, this.access.now());
    localUpsertProject(recordFromEntry(updated)).catch(() => undefined);
    const tabs = this.tabsFor(entry.path);
    this.access.set((state) => ({
      projects: [updated, ...state.projects.filter((project) => project.path !== entry.path)],
      activeProject: updated,
      ...tabs,
      screen: "workspace",
    }));
  }

  /** Picks a folder and makes it the active project; the same folder in another case is one entry. */
  async addProjectFolder(): Promise<void> {
    let picked: string | null;
    try {
      picked = await pickProjectFolder({
        title: translate("core.folderDialogTitle"),
        accept: translate("core.folderDialogAccept"),
        cancel: translate("core.folderDialogCancel"),
      });
    } catch (error) {
      this.access.showNotice(messageOf(error) || SHELL_TEXT.folderDialogFailed);
      return;
    }
    if (picked === null) return;
    const path = folderPath(picked);
    if (!(await this.mayLeaveFor(path))) return;
    const summary: ProjectSummary | null = await settled(getProjectSummary(path));
    const entry = entryForFolder(path, summary, this.access.now());
    localUpsertProject(recordFromEntry(entry)).catch(() => undefined);
    const key = path.toLowerCase();
    const tabs = this.tabsFor(path);
    this.access.set((state) => ({
      projects: [entry, ...state.projects.filter((project) => project.path.toLowerCase() !== key)],
      activeProject: entry,
      ...tabs,
    }));
    this.access.showNotice(SHELL_TEXT.projectOpened + entry.name);
    if (this.access.state().screen === "home") this.access.set({ screen: "workspace" });
  }

  /** Forgets a project (the folder on disk is not touched). */
  removeProject(path: string): void {
    localRemoveProject(path).catch(() => undefined);
    this.access.set((state) => {
      const projects = state.projects.filter((project) => project.path !== path);
      const activeProject =
        state.activeProject?.path === path ? (projects[0] ?? null) : state.activeProject;
      return { projects, activeProject };
    });
    this.access.showNotice(SHELL_TEXT.projectRemoved);
  }
}
