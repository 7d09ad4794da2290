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
import {
  NOTICE_FOLDER_DIALOG_FAILED,
  NOTICE_PROJECT_OPENED,
  NOTICE_PROJECT_REMOVED,
} from "../shellTexts";
import { settled, type Alive, type StoreAccess } from "./storeAccess";

export type ProjectAccess = Pick<StoreAccess, "state" | "set" | "now" | "showNotice">;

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

  /** Makes a remembered project active, with its summary taken afresh. */
  async openProject(entry: ProjectEntry): Promise<void> {
    const summary = await settled(getProjectSummary(entry.path));
    const updated = reopenedEntry(entry, summary, this.access.now());
    localUpsertProject(recordFromEntry(updated)).catch(() => undefined);
    this.access.set((state) => ({
      projects: [updated, ...state.projects.filter((project) => project.path !== entry.path)],
      activeProject: updated,
      editorTabs: [],
      activeTabPath: null,
      screen: "workspace",
    }));
  }

  /** Picks a folder and makes it the active project; the same folder in another case is one entry. */
  async addProjectFolder(): Promise<void> {
    let picked: string | null;
    try {
      picked = await pickProjectFolder();
    } catch (error) {
      this.access.showNotice(messageOf(error) || NOTICE_FOLDER_DIALOG_FAILED);
      return;
    }
    if (picked === null) return;
    const path = folderPath(picked);
    const summary: ProjectSummary | null = await settled(getProjectSummary(path));
    const entry = entryForFolder(path, summary, this.access.now());
    localUpsertProject(recordFromEntry(entry)).catch(() => undefined);
    const key = path.toLowerCase();
    this.access.set((state) => ({
      projects: [entry, ...state.projects.filter((project) => project.path.toLowerCase() !== key)],
      activeProject: entry,
      editorTabs: [],
      activeTabPath: null,
    }));
    this.access.showNotice(NOTICE_PROJECT_OPENED + entry.name);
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
    this.access.showNotice(NOTICE_PROJECT_REMOVED);
  }
}
