/**
 * What a turn sends beside the open file: the files attached to the session,
 * read fresh from disk, and the repository map. Pure: the reads are done by the
 * caller (./attachedReads.ts), so every rule here is tested without a core.
 *
 * Characters are counted as JavaScript counts them (UTF-16 code units), the
 * same figure the meter shows. Tokens are estimated as characters / 4, rounded
 * up: a common rule of thumb for code and prose alike, close enough to warn
 * before a model's window is reached.
 */
import { languageFromPath } from "./filePaths";

/** The attachment budget when the settings say nothing: characters of file text per turn. */
export const DEFAULT_ATTACHMENT_BUDGET = 100_000;
/** The fewest and most characters the budget setting accepts. */
export const MIN_ATTACHMENT_BUDGET = 1_000;
export const MAX_ATTACHMENT_BUDGET = 2_000_000;
/** How many paths the repository map lists before it says how many it left out. */
export const REPOSITORY_MAP_LINES = 2000;
/** From this share of the budget on, the meter turns amber. */
export const BUDGET_WARNING_SHARE = 0.9;

/** Why an attached file is named instead of sent. */
export type UnreadableReason =
  "missing" | "binary" | "tooLarge" | "outside" | "noProject" | "budget" | "failed";

/** One attached file as read for a turn. */
export type AttachmentRead =
  { path: string; text: string } | { path: string; unreadable: UnreadableReason; detail?: string };

/** The repository map as the core lists it: the first paths and how many files there are. */
export interface RepositoryMap {
  paths: readonly string[];
  total: number;
}

/** How one attachment went into the prompt. */
export interface AttachmentUsage {
  path: string;
  /** Characters of its text sent. */
  sent: number;
  /** Characters of its text on disk; 0 when it could not be read. */
  size: number;
  /** The budget ran out inside it. */
  cut: boolean;
  unreadable?: UnreadableReason;
}

export interface AttachedContext {
  /** The text that follows the open-file line of the system prompt; empty when nothing is attached and no map goes. */
  text: string;
  files: AttachmentUsage[];
  /** Characters of attached text sent, counted against the budget. */
  budgetUsed: number;
}

const REASON_TEXT: Record<UnreadableReason, string> = {
  missing: "файл не найден",
  binary: "файл не текстовый (двоичный или не в UTF-8)",
  tooLarge: "файл больше 2 МБ",
  outside: "путь вне папки проекта",
  noProject: "нет открытого проекта",
  budget: "бюджет вложений исчерпан",
  failed: "ошибка чтения",
};

/**
 * A fence that no run of backticks inside the text can close: three backticks,
 * or one more than the longest run in the text.
 *
 * @example fenceFor("a ``` b") // "````"
 */
export function fenceFor(text: string): string {
  let longest = 0;
  for (const run of text.match(/`+/g) ?? []) longest = Math.max(longest, run.length);
  return "`".repeat(Math.max(3, longest + 1));
}

/** The first `count` characters, never ending between the two halves of a surrogate pair. */
function headOf(text: string, count: number): string {
  let end = count;
  const last = text.charCodeAt(end - 1);
  if (end < text.length && last >= 0xd800 && last <= 0xdbff) end -= 1;
  return text.slice(0, end);
}

/** A file's block: the fence opened with the language and the relative path, as the agent's changes are written. */
function fileBlock(path: string, text: string, note: string | null): string {
  const fence = fenceFor(text);
  const body = text === "" || text.endsWith("\n") ? text : `${text}\n`;
  return `${fence}${languageFromPath(path)}:${path}\n${body}${note ? `${note}\n` : ""}${fence}`;
}

/**
 * The attached files and the repository map as prompt text. The budget is
 * shared in attachment order: each file takes what is left; a file that does
 * not fit whole is cut and ends with a line saying so; once nothing is left,
 * the remaining files are named with the reason. Files that could not be read
 * are named with theirs.
 *
 * @example buildAttachedContext([{ path: "a.ts", text: "x" }], null, 100).text
 * // "Прикреплённые файлы (содержимое с диска на момент запроса):\n```ts:a.ts\nx\n```"
 */
export function buildAttachedContext(
  reads: readonly AttachmentRead[],
  map: RepositoryMap | null,
  budget: number,
): AttachedContext {
  const sections: string[] = [];
  const files: AttachmentUsage[] = [];
  let left = Math.max(0, budget);
  if (reads.length > 0) {
    const parts = ["Прикреплённые файлы (содержимое с диска на момент запроса):"];
    for (const read of reads) {
      if ("unreadable" in read) {
        const detail = read.detail ? ` (${read.detail})` : "";
        parts.push(`Файл ${read.path} не прочитан: ${REASON_TEXT[read.unreadable]}${detail}.`);
        files.push({ path: read.path, sent: 0, size: 0, cut: false, unreadable: read.unreadable });
        continue;
      }
      const size = read.text.length;
      if (size > 0 && left === 0) {
        parts.push(`Файл ${read.path} не включён: ${REASON_TEXT.budget}.`);
        files.push({ path: read.path, sent: 0, size, cut: false, unreadable: "budget" });
        continue;
      }
      if (size <= left) {
        parts.push(fileBlock(read.path, read.text, null));
        files.push({ path: read.path, sent: size, size, cut: false });
        left -= size;
        continue;
      }
      const head = headOf(read.text, left);
      const note = `[… файл обрезан: показано ${head.length} из ${size} символов, бюджет вложений ${budget} символов исчерпан]`;
      parts.push(fileBlock(read.path, head, note));
      files.push({ path: read.path, sent: head.length, size, cut: true });
      left -= head.length;
      // What a surrogate pair left over is too little for any further file.
      left = 0;
    }
    sections.push(parts.join("\n"));
  }
  if (map) sections.push(repositoryMapText(map));
  return {
    text: sections.join("\n"),
    files,
    budgetUsed: files.reduce((sum, file) => sum + file.sent, 0),
  };
}

/**
 * The repository map: one path a line, at most 2000 of them, then a line with
 * how many files were left out when there were more.
 *
 * @example repositoryMapText({ paths: ["a.ts"], total: 1 }) // "Файлы проекта (только пути, …):\na.ts"
 */
export function repositoryMapText(map: RepositoryMap): string {
  const shown = map.paths.slice(0, REPOSITORY_MAP_LINES);
  const lines = [
    "Файлы проекта (только пути, служебные папки пропущены; содержимое можно попросить по имени):",
    ...shown,
  ];
  const left = Math.max(0, map.total - shown.length);
  if (left > 0) lines.push(`… и ещё ${left} файлов не показано`);
  return lines.join("\n");
}

/** The token estimate the meter shows: characters / 4, rounded up. */
export function estimateTokens(chars: number): number {
  return Math.ceil(chars / 4);
}

/**
 * The budget from its stored setting: a whole number within the accepted
 * range, else the default.
 *
 * @example readAttachmentBudget("5000") // 5000
 * @example readAttachmentBudget("abc") // 100000
 */
export function readAttachmentBudget(stored: string | null | undefined): number {
  if (stored === null || stored === undefined || !/^\d+$/.test(stored.trim()))
    return DEFAULT_ATTACHMENT_BUDGET;
  const value = Number(stored.trim());
  return value >= MIN_ATTACHMENT_BUDGET && value <= MAX_ATTACHMENT_BUDGET
    ? value
    : DEFAULT_ATTACHMENT_BUDGET;
}
