/**
 * The chat sessions and their messages, their stored forms, and the boot's
 * initial list with the new-task rule.
 */
import type { FileEdit } from "../agent/fileEdits";
import type { PlanStep, PlanStepStatus } from "../agent/planSteps";
import type { LocalMessageRecord, LocalSessionRecord } from "../bridge";
import { getLocale, storedText, type Locale } from "../i18n";
import type { RouteMeta } from "../gateway/chatStream";
import type { ProjectEntry } from "./projectEntry";

export type Freedom = "ask" | "auto" | "plan";

export interface ChatMessage {
  id: string;
  role: "user" | "assistant";
  content: string;
  createdAt: number;
  modelId?: string;
  reasoningEffort?: string;
  routeMeta?: RouteMeta;
  error?: string;
  isStreaming: boolean;
  /** Steps found in this reply; not stored (recomputed from the text when shown). */
  planSteps?: PlanStep[];
  /** File changes this reply proposes; held in memory only. */
  fileEdits?: FileEdit[];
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
  /** Stored messages come before those in memory (the conversation is read from its end). */
  hasOlderMessages?: boolean;
  messages: ChatMessage[];
  plan: PlanStep[];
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

export const PRIVATE_CHAT_TITLE = "Приватный чат";

/**
 * A session's title as shown: the default titles in the user's language, a
 * title from the user's request as it was stored.
 *
 * @example sessionTitle({ title: "Новая задача" }, "en") // "New task"
 */
export function sessionTitle(
  session: Pick<ChatSession, "title">,
  locale: Locale = getLocale(),
): string {
  const task = storedText("sessionTitle.newTask", session.title, locale);
  return task !== session.title
    ? task
    : storedText("sessionTitle.privateChat", session.title, locale);
}

const DEFAULT_CHOICE: SessionChoice = { modelId: "auto", reasoningEffort: "auto", freedom: "ask" };

/** A task is stored from its first request on; a private chat lives in memory only. */
export type SessionKind = "task" | "private";

/** An empty, unsaved session bound to a project, with the given model, effort and autonomy. */
export function newSession(
  project: ProjectEntry | null,
  now: number,
  choice: SessionChoice = DEFAULT_CHOICE,
  kind: SessionKind = "task",
): ChatSession {
  const isPrivate = kind === "private";
  return {
    id: makeId(isPrivate ? "priv" : "task", now),
    title: isPrivate ? PRIVATE_CHAT_TITLE : NEW_TASK_TITLE,
    projectPath: project?.path ?? null,
    projectName: project?.name ?? null,
    createdAt: now,
    updatedAt: now,
    modelId: choice.modelId,
    reasoningEffort: choice.reasoningEffort,
    freedom: choice.freedom,
    pinned: false,
    isPrivate,
    persisted: false,
    messagesLoaded: true,
    messages: [],
    plan: [],
  };
}

const STEP_STATUSES: readonly PlanStepStatus[] = ["done", "in_progress", "pending"];

/** One stored plan item; an entry without an id or a title is dropped rather than shown broken. */
function readPlanStep(item: unknown): PlanStep | null {
  if (typeof item !== "object" || item === null) return null;
  const { id, title, done, status } = item as Record<string, unknown>;
  if (typeof id !== "string" || typeof title !== "string") return null;
  const isDone = done === true;
  const known = STEP_STATUSES.find((value) => value === status);
  return { id, title, done: isDone, status: known ?? (isDone ? "done" : "pending") };
}

/**
 * A stored plan; an empty plan when the text does not parse or is not a list.
 *
 * @example parsePlan('[{"id":"a-0","title":"Тесты","done":true,"status":"done"}]').length // 1
 */
export function parsePlan(json: unknown): PlanStep[] {
  if (typeof json !== "string") return [];
  let plan: unknown;
  try {
    plan = JSON.parse(json) as unknown;
  } catch {
    return [];
  }
  if (!Array.isArray(plan)) return [];
  return plan.map(readPlanStep).filter((step): step is PlanStep => step !== null);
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

/**
 * A stored message as it reads back: empty optional fields become absent, a
 * routing meta that does not parse is dropped.
 *
 * @example messageFromRecord(record).isStreaming // false
 */
export function messageFromRecord(record: LocalMessageRecord): ChatMessage {
  const message: ChatMessage = {
    id: record.id,
    role: record.role === "user" ? "user" : "assistant",
    content: record.content,
    createdAt: record.created_at,
    isStreaming: false,
  };
  if (record.model_id) message.modelId = record.model_id;
  if (record.reasoning_effort) message.reasoningEffort = record.reasoning_effort;
  if (record.error) message.error = record.error;
  const meta = parseRouteMeta(record.route_meta_json);
  if (meta) message.routeMeta = meta;
  return message;
}

function parseRouteMeta(json: string | null): RouteMeta | undefined {
  if (!json) return undefined;
  try {
    const meta = JSON.parse(json) as unknown;
    // The meta is kept whole, but only an object can be one.
    return typeof meta === "object" && meta !== null && !Array.isArray(meta)
      ? (meta as RouteMeta)
      : undefined;
  } catch {
    return undefined;
  }
}

/**
 * The stored form of a message of a session; plan steps and file changes are not stored.
 *
 * @example recordFromMessage("task-1", message).session_id // "task-1"
 */
export function recordFromMessage(sessionId: string, message: ChatMessage): LocalMessageRecord {
  return {
    id: message.id,
    session_id: sessionId,
    role: message.role,
    content: message.content,
    model_id: message.modelId ?? null,
    reasoning_effort: message.reasoningEffort ?? null,
    route_meta_json: message.routeMeta === undefined ? null : JSON.stringify(message.routeMeta),
    error: message.error ?? null,
    created_at: message.createdAt,
  };
}

/**
 * The model, effort and autonomy of a session, or the defaults without one.
 *
 * @example choiceOf(null) // { modelId: "auto", reasoningEffort: "auto", freedom: "ask" }
 */
export function choiceOf(session: ChatSession | null | undefined): SessionChoice {
  if (!session) return DEFAULT_CHOICE;
  const { modelId, reasoningEffort, freedom } = session;
  return { modelId, reasoningEffort, freedom };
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
  const created = newSession(project, now, choiceOf(current));
  return { sessions: [created, ...sessions], activeId: created.id };
}
