/**
 * The chat sessions as far as the shell builds them: the boot's initial list
 * and the new-task operation. The turn engine adds turns, messages and plans.
 */
import type { LocalSessionRecord } from "../bridge";
import type { ProjectEntry } from "./projectEntry";

export type Freedom = "ask" | "auto" | "plan";

export interface ChatMessage {
  id: string;
  role: "user" | "assistant";
  content: string;
  createdAt: number;
  modelId?: string;
  reasoningEffort?: string;
  routeMeta?: unknown;
  error?: string;
  isStreaming: boolean;
}

export interface ChatSession {
  id: string;
  title: string;
  projectPath: string | null;
  projectName: string | null;
  createdAt: number;
  updatedAt: number;
  modelId: string;
  reasoningEffort: string;
  freedom: Freedom;
  pinned: boolean;
  isPrivate: boolean;
  persisted: boolean;
  messagesLoaded: boolean;
  messages: ChatMessage[];
  plan: unknown[];
}

export const NEW_TASK_TITLE = "Новая задача";

/**
 * An identifier: the prefix, the time in base 36 and five random base-36 characters.
 *
 * @example makeId("task") // "task-m4x2k9q1-7fz0c"
 */
export function makeId(prefix: string, now: number = Date.now()): string {
  let random = "";
  for (let i = 0; i < 5; i++) random += Math.floor(Math.random() * 36).toString(36);
  return `${prefix}-${now.toString(36)}-${random}`;
}

/** How a stored autonomy mode reads back. */
export function readFreedom(value: unknown): Freedom {
  if (value === "ask" || value === "auto" || value === "plan") return value;
  if (value === "full") return "auto";
  if (value === "readonly") return "plan";
  return "ask";
}

export interface SessionChoice {
  modelId: string;
  reasoningEffort: string;
  freedom: Freedom;
}

const DEFAULT_CHOICE: SessionChoice = { modelId: "auto", reasoningEffort: "auto", freedom: "ask" };

/** An empty, unsaved task session bound to a project. */
export function newSession(
  project: ProjectEntry | null,
  now: number,
  choice: SessionChoice = DEFAULT_CHOICE,
): ChatSession {
  return {
    id: makeId("task", now),
    title: NEW_TASK_TITLE,
    projectPath: project?.path ?? null,
    projectName: project?.name ?? null,
    createdAt: now,
    updatedAt: now,
    modelId: choice.modelId,
    reasoningEffort: choice.reasoningEffort,
    freedom: choice.freedom,
    pinned: false,
    isPrivate: false,
    persisted: false,
    messagesLoaded: true,
    messages: [],
    plan: [],
  };
}

function parsePlan(json: unknown): unknown[] {
  if (typeof json !== "string") return [];
  try {
    const plan = JSON.parse(json) as unknown;
    return Array.isArray(plan) ? plan : [];
  } catch {
    return [];
  }
}

/** A stored session as it reads back: stored, its messages not loaded yet. */
export function sessionFromRecord(record: LocalSessionRecord): ChatSession {
  return {
    id: record.id,
    title: record.title,
    projectPath: record.project_path ?? null,
    projectName: record.project_name ?? null,
    createdAt: record.created_at,
    updatedAt: record.updated_at,
    modelId: record.model_id || "auto",
    reasoningEffort: record.reasoning_effort || "auto",
    freedom: readFreedom(record.freedom),
    pinned: (record.pinned as unknown) === true || (record.pinned as unknown) === 1,
    isPrivate: false,
    persisted: true,
    messagesLoaded: false,
    messages: [],
    plan: parsePlan(record.plan_json),
  };
}

export function recordFromSession(session: ChatSession): LocalSessionRecord {
  return {
    id: session.id,
    title: session.title,
    project_path: session.projectPath,
    project_name: session.projectName,
    model_id: session.modelId,
    reasoning_effort: session.reasoningEffort,
    freedom: session.freedom,
    pinned: session.pinned,
    plan_json: JSON.stringify(session.plan),
    created_at: session.createdAt,
    updated_at: session.updatedAt,
    message_count: session.messages.length,
  };
}

/** The session the views show: the one with the active id, else the first. */
export function activeSession(
  sessions: readonly ChatSession[],
  activeId: string | null,
): ChatSession | null {
  return sessions.find((session) => session.id === activeId) ?? sessions[0] ?? null;
}

/**
 * New task: an empty unsaved task session is reused when there is one;
 * otherwise a new one for the project, with the active session's choices,
 * goes to the head of the list.
 */
export function withNewTask(
  sessions: readonly ChatSession[],
  activeId: string | null,
  project: ProjectEntry | null,
  now: number,
): { sessions: ChatSession[]; activeId: string } {
  const empty = sessions.find(
    (session) => !session.isPrivate && !session.persisted && session.messages.length === 0,
  );
  if (empty) return { sessions: [...sessions], activeId: empty.id };
  const current = activeSession(sessions, activeId);
  const created = newSession(project, now, current ?? DEFAULT_CHOICE);
  return { sessions: [created, ...sessions], activeId: created.id };
}
