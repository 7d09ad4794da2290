import { getGitDiff, getGitDiffPage, type GitDiffPage } from "../../bridge";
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

/**
 * One page of that diff, with the whole text's totals, the "no changes" text
 * in the user's language as in the whole diff; rejects as the core does.
 */
export async function loadGitDiffPage(
  access: ChangesAccess,
  filePath: string | null,
  fromLine: number,
  lineCount: number,
): Promise<GitDiffPage> {
  const root = access.state().activeProject?.path ?? "";
  const page = await getGitDiffPage(root, filePath, fromLine, lineCount);
  if (page.total_lines !== 1 || page.lines.length !== 1) return page;
  return { ...page, lines: [storedText("changes.noChanges", page.lines[0] as string)] };
}
