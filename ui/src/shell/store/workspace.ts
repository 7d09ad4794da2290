import { emptyGitStatus, getGitStatus, listProjectFiles } from "../../bridge";
import type { ProjectEntry } from "../projectEntry";
import type { StoreAccess } from "./storeAccess";

type WorkspaceAccess = Pick<StoreAccess, "state" | "set">;

/**
 * Reloads the file tree and Git status of a project; with none both become
 * empty. A quiet reload (after changes on disk) shows no loading state.
 */
export async function refreshWorkspace(
  access: WorkspaceAccess,
  project: ProjectEntry | null,
  quiet = false,
): Promise<void> {
  if (!project) {
    access.set({ fileTree: [], treeLoading: false, gitStatus: emptyGitStatus() });
    return;
  }
  if (!quiet) access.set({ treeLoading: true });
  try {
    const [fileTree, gitStatus] = await Promise.all([
      listProjectFiles(project.path),
      getGitStatus(project.path),
    ]);
    // A slow answer for a project that is no longer shown must not replace the newer one.
    if (access.state().activeProject?.path !== project.path) return;
    access.set(quiet ? { fileTree, gitStatus } : { fileTree, gitStatus, treeLoading: false });
  } catch {
    if (!quiet && access.state().activeProject?.path === project.path)
      access.set({ treeLoading: false });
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
