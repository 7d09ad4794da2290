import { fillText, pluralText, storedText } from "../../i18n";
import type { ProjectEntry } from "../../shell/projectEntry";
import { DECK_TEXT } from "./deckTexts";

/**
 * The line under the empty conversation's heading for a project: its stack,
 * its branch and its file count, then what can be done with replies.
 *
 * @example invitationLine({ stack: "Rust", gitBranch: "main", fileCount: 3 })
 * // "Rust · ветка main · 3 файла. Ответы и патчи можно применять прямо в файлы."
 */
export function invitationLine(project: Pick<ProjectEntry, "stack" | "gitBranch" | "fileCount">) {
  let line = project.stack ? storedText("projectStack.local", project.stack) : DECK_TEXT.project;
  if (project.gitBranch) line += ` · ${fillText(DECK_TEXT.branch, { branch: project.gitBranch })}`;
  if (project.fileCount > 0) line += ` · ${pluralText(DECK_TEXT.files, project.fileCount)}`;
  return `${line}. ${DECK_TEXT.invitationTail}`;
}
