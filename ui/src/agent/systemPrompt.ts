import type { ChatTurnMessage } from "../gateway/chatStream";

const FENCE = "```";

/** How much of the open file the prompt quotes. */
export const OPEN_FILE_PROMPT_CHARS = 5000;
/** How many earlier messages of the session go with a request. */
export const HISTORY_MESSAGES = 12;

export type AutonomyMode = "ask" | "auto" | "plan";

/** What the system prompt is made of: the workspace as the turn starts. */
export interface PromptContext {
  project: { name: string; path: string; stack: string } | null;
  /** The project's Git state; null or `isRepo` false when it is no repository. */
  git: { isRepo: boolean; branch: string; changedFiles: number } | null;
  /** The active editor tab with its current (possibly unsaved) text. */
  openFile: { relPath: string; text: string } | null;
  freedom: AutonomyMode;
  /** The attached files and the repository map (see attachedContext.ts); absent or empty when none. */
  attached?: string;
}

const MODE_LINES: Record<AutonomyMode, string> = {
  auto: `Режим Автоправки: студия автоматически применит кодовые блоки ${FENCE}lang:relative/path в файлы проекта (с откатом в 1 клик).`,
  ask: "Режим С вопросами: пользователь подтверждает каждый файл в карточке разрешения перед записью на диск.",
  plan: "Режим План: только анализ и чёткий пошаговый план (1., 2., 3.), локальные файлы не изменяются автоматически.",
};

/**
 * The agent's system prompt: who it is, the active project with its stack and
 * Git state, the file open in the editor, and what the autonomy mode lets it do.
 *
 * @example
 * buildSystemPrompt({ project: null, git: null, openFile: null, freedom: "plan" })
 * // "Ты — инженерный AI-агент …\nРежим План: …"
 */
export function buildSystemPrompt(context: PromptContext): string {
  const lines = [
    "Ты — инженерный AI-агент внутри Zelvorant Studio (desktop IDE). Отвечай чётко, структурированно и с качественным кодом.",
  ];
  const { project, git, openFile } = context;
  if (project) {
    const stack = project.stack ? `, стек: ${project.stack}` : "";
    lines.push(`Активный локальный проект: ${project.name} (${project.path})${stack}.`);
    lines.push(
      `Перед правками выдавай короткий нумерованный план (1., 2., 3.). Все предлагаемые изменения файлов оформляй отдельными кодовыми блоками строго в формате ${FENCE}lang:relative/path (например ${FENCE}tsx:src/App.tsx) с полным актуальным содержимым файла.`,
    );
    if (git?.isRepo) lines.push(`Git-ветка: ${git.branch}, изменено файлов: ${git.changedFiles}.`);
  }
  if (openFile) {
    const text = openFile.text.slice(0, OPEN_FILE_PROMPT_CHARS);
    lines.push(`Текущий открытый файл в IDE: ${openFile.relPath}\n${FENCE}\n${text}\n${FENCE}`);
  }
  // The attached files and the repository map follow the open file.
  if (context.attached) lines.push(context.attached);
  lines.push(MODE_LINES[context.freedom]);
  return lines.join("\n");
}

/**
 * The messages a turn sends: the system prompt, the last 12 messages of the
 * session as they stood before the request (failed replies with whatever text
 * they had), and the request itself; never more than 14 entries.
 *
 * @example
 * buildTurnMessages("prompt", [{ role: "user", content: "a" }], "b")
 * // [{ role: "system", content: "prompt" }, { role: "user", content: "a" }, { role: "user", content: "b" }]
 */
export function buildTurnMessages(
  prompt: string,
  history: readonly { role: "user" | "assistant"; content: string }[],
  request: string,
): ChatTurnMessage[] {
  return [
    { role: "system", content: prompt },
    ...history.slice(-HISTORY_MESSAGES).map(({ role, content }) => ({ role, content })),
    { role: "user", content: request },
  ];
}
