import { getGitDiff } from "../../bridge";
import { storedText } from "../../i18n";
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

/**
 * The diff of one file of the active project, or of the whole folder (null);
 * the core's "no changes" text in the user's language; rejects as the core does.
 */
export async function loadGitDiff(access: ChangesAccess, filePath: string | null): Promise<string> {
  const text = await getGitDiff(access.state().activeProject?.path ?? "", filePath);
  return storedText("changes.noChanges", text);
}
