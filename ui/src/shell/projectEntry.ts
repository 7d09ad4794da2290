import type { LocalProjectRecord, ProjectSummary } from "../bridge";

/** A remembered project folder as the interface keeps it. */
export interface ProjectEntry {
  path: string;
  name: string;
  stack: string;
  gitBranch: string;
  fileCount: number;
  memoryNotes: string;
  lastOpenedAt: number;
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** A stored project; missing members take their defaults (the last opening is "now"). */
export function entryFromRecord(record: LocalProjectRecord, now: number): ProjectEntry {
  const count = record.file_count as unknown;
  const opened = record.last_opened_at as unknown;
  return {
    path: text(record.path),
    name: text(record.name),
    stack: text(record.stack),
    gitBranch: text(record.git_branch),
    fileCount: typeof count === "number" && Number.isFinite(count) ? count : 0,
    memoryNotes: text(record.memory_notes),
    lastOpenedAt: typeof opened === "number" && Number.isFinite(opened) ? opened : now,
  };
}

export function recordFromEntry(entry: ProjectEntry): LocalProjectRecord {
  return {
    path: entry.path,
    name: entry.name,
    stack: entry.stack,
    git_branch: entry.gitBranch,
    file_count: entry.fileCount,
    memory_notes: entry.memoryNotes,
    last_opened_at: entry.lastOpenedAt,
  };
}

/** The entry with the summary's stack, branch and file count (the boot's refresh). */
export function withSummary(entry: ProjectEntry, summary: ProjectSummary): ProjectEntry {
  return {
    ...entry,
    stack: summary.stack,
    gitBranch: summary.git_branch,
    fileCount: summary.file_count,
  };
}

/**
 * The entry as it is when opened again: the summary's stack when non-empty,
 * its branch and file count when it has them, and the time of opening.
 */
export function reopenedEntry(
  entry: ProjectEntry,
  summary: ProjectSummary | null,
  now: number,
): ProjectEntry {
  const branch = summary?.git_branch as unknown;
  const count = summary?.file_count as unknown;
  return {
    ...entry,
    stack: summary !== null && summary.stack ? summary.stack : entry.stack,
    gitBranch: typeof branch === "string" ? branch : entry.gitBranch,
    fileCount: typeof count === "number" ? count : entry.fileCount,
    lastOpenedAt: now,
  };
}

/**
 * A picked folder's path without trailing slashes or backslashes; a path that
 * is nothing but separators (a file-system root) is kept as it is.
 *
 * @example folderPath("C:\\Work\\App\\") // "C:\\Work\\App"
 */
export function folderPath(picked: string): string {
  const stripped = picked.replace(/[\\/]+$/, "");
  return stripped === "" ? picked : stripped;
}

/**
 * The name a folder gets when the summary gives none: its last component.
 *
 * @example fallbackName("C:\\Work\\App") // "App"
 */
export function fallbackName(path: string): string {
  const last = path.split(/[\\/]/).pop() ?? "";
  return last === "" ? path : last;
}

/** A new entry for a picked folder, from its summary when there is one. */
export function entryForFolder(
  path: string,
  summary: ProjectSummary | null,
  now: number,
): ProjectEntry {
  return {
    path,
    name: summary?.name ? summary.name : fallbackName(path),
    stack: summary?.stack ?? "",
    gitBranch: summary?.git_branch ?? "",
    fileCount: summary?.file_count ?? 0,
    memoryNotes: "",
    lastOpenedAt: now,
  };
}
