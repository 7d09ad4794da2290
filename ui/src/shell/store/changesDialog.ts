import { getGitDiff, getGitDiffPage, type GitDiffPage } from "../../bridge";
import type { StoreAccess } from "./storeAccess";

type ChangesAccess = Pick<StoreAccess, "state" | "set">;

/** Opens the changes dialog on one file, or on the whole folder (null). */
export function openChanges(access: ChangesAccess, filePath: string | null): void {
  // The dialog shows a project's changes; without one there is nothing to open.
  if (access.state().activeProject) access.set({ diffTarget: { filePath } });
}

export function closeChanges(access: ChangesAccess): void {
  access.set({ diffTarget: null });
}

/** The diff of one file of the active project, or of the whole folder (null); rejects as the core does. */
export function loadGitDiff(access: ChangesAccess, filePath: string | null): Promise<string> {
  return getGitDiff(access.state().activeProject?.path ?? "", filePath);
}

/** One page of that diff, with the whole text's totals; rejects as the core does. */
export function loadGitDiffPage(
  access: ChangesAccess,
  filePath: string | null,
  fromLine: number,
  lineCount: number,
): Promise<GitDiffPage> {
  return getGitDiffPage(access.state().activeProject?.path ?? "", filePath, fromLine, lineCount);
}
