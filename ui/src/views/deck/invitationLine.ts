import type { ProjectEntry } from "../../shell/projectEntry";

/**
 * The line under the empty conversation's heading for a project: its stack,
 * its branch and its file count, then what can be done with replies. The count
 * is written with "файлов" whatever the number, as the Deck always has.
 *
 * @example invitationLine({ stack: "Rust", gitBranch: "main", fileCount: 3 })
 * // "Rust · ветка main · 3 файлов. Ответы и патчи можно применять прямо в файлы."
 */
export function invitationLine(project: Pick<ProjectEntry, "stack" | "gitBranch" | "fileCount">) {
  let line = project.stack || "Проект";
  if (project.gitBranch) line += ` · ветка ${project.gitBranch}`;
  if (project.fileCount > 0) line += ` · ${project.fileCount} файлов`;
  return `${line}. Ответы и патчи можно применять прямо в файлы.`;
}
