import { emptyGitStatus, getGitStatus, listProjectFiles } from "../../bridge";
import type { ProjectEntry } from "../projectEntry";
import type { StoreAccess } from "./storeAccess";

type WorkspaceAccess = Pick<StoreAccess, "state" | "set">;

/** Reloads the file tree and Git status of a project; with none both become empty. */
export async function refreshWorkspace(
  access: WorkspaceAccess,
  project: ProjectEntry | null,
): Promise<void> {
  if (!project) {
    access.set({ fileTree: [], treeLoading: false, gitStatus: emptyGitStatus() });
    return;
  }
  access.set({ treeLoading: true });
  try {
    const [fileTree, gitStatus] = await Promise.all([
      listProjectFiles(project.path),
      getGitStatus(project.path),
    ]);
    // A slow answer for a project that is no longer shown must not replace the newer one.
    if (access.state().activeProject?.path !== project.path) return;
    access.set({ fileTree, gitStatus, treeLoading: false });
  } catch {
    if (access.state().activeProject?.path === project.path) access.set({ treeLoading: false });
  }
}

/** Replaces the held Git status while that folder is still the active one; errors leave it. */
export async function reloadGitStatusOf(access: WorkspaceAccess, root: string): Promise<void> {
  try {
    const gitStatus = await getGitStatus(root);
    if (access.state().activeProject?.path === root) access.set({ gitStatus });
  } catch {
    // The status stays as it was.
  }
}
