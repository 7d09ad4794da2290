import type { RouteMeta } from "../gateway/chatStream";
import type { ProjectEntry } from "../shell/projectEntry";
import {
  choiceOf,
  makeId,
  newSession,
  type ChatMessage,
  type ChatSession,
} from "../shell/sessions";
import { extractPlanSteps, type PlanStep } from "./planSteps";
import { textGroup } from "../i18n";

/** Texts read in the current language. */
export const SESSION_NOTICE = textGroup("shell");

/** How much of the first request names a session. */
export const TITLE_CHARS = 48;

/**
 * The title a first request gives its session: its first 48 characters,
 * followed by "…" when it is longer. Characters are code points, so an emoji
 * is never cut in half.
 *
 * @example titleFromRequest("Короткая задача") // "Короткая задача"
 */
export function titleFromRequest(request: string): string {
  const characters = Array.from(request);
  if (characters.length <= TITLE_CHARS) return request;
  return `${characters.slice(0, TITLE_CHARS).join("")}…`;
}

/** A turn as it starts: the session with both new messages, and the two messages. */
export interface TurnStart {
  session: ChatSession;
  request: ChatMessage;
  reply: ChatMessage;
}

/**
 * Starts a turn in a session: the request and an empty streaming reply that
 * sorts right after it. The first request names the session; a session without
 * a project takes the active one; every session but a private chat is stored
 * from now on.
 *
 * @example beginTurn(session, "Сделай тесты", null, 1000).reply.createdAt // 1001
 */
export function beginTurn(
  session: ChatSession,
  request: string,
  project: Pick<ProjectEntry, "path" | "name"> | null,
  now: number,
): TurnStart {
  const user: ChatMessage = {
    id: makeId("u", now),
    role: "user",
    content: request,
    createdAt: now,
    isStreaming: false,
  };
  const reply: ChatMessage = {
    id: makeId("a", now),
    role: "assistant",
    content: "",
    createdAt: now + 1,
    modelId: session.modelId,
    reasoningEffort: session.reasoningEffort,
    isStreaming: true,
  };
  const bound = session.projectPath !== null || session.projectName !== null;
  // A stored session whose messages are not loaded yet has had its first request.
  const first = session.messages.length === 0 && (session.messagesLoaded || !session.persisted);
  return {
    session: {
      ...session,
      title: first ? titleFromRequest(request) : session.title,
      projectPath: bound ? session.projectPath : (project?.path ?? null),
      projectName: bound ? session.projectName : (project?.name ?? null),
      updatedAt: now,
      persisted: !session.isPrivate,
      messagesLoaded: true,
      messages: [...session.messages, user, reply],
    },
    request: user,
    reply,
  };
}

/**
 * The list with one session changed; the list stays the same object when no
 * session has that id (it was deleted meanwhile).
 *
 * @example updateSession(sessions, "task-1", (s) => ({ ...s, pinned: true }))
 */
export function updateSession(
  sessions: ChatSession[],
  id: string,
  change: (session: ChatSession) => ChatSession,
): ChatSession[] {
  const at = sessions.findIndex((session) => session.id === id);
  if (at === -1) return sessions;
  const next = [...sessions];
  next[at] = change(sessions[at] as ChatSession);
  return next;
}

/**
 * The session with one message changed; unchanged when it has no message with that id.
 *
 * @example updateMessage(session, "a-1", (m) => ({ ...m, isStreaming: false }))
 */
export function updateMessage(
  session: ChatSession,
  messageId: string,
  change: (message: ChatMessage) => ChatMessage,
): ChatSession {
  if (!session.messages.some((message) => message.id === messageId)) return session;
  return {
    ...session,
    messages: session.messages.map((message) =>
      message.id === messageId ? change(message) : message,
    ),
  };
}

/**
 * The session's plan after a reply: the first reply that brings steps sets it;
 * later replies leave it as it is.
 *
 * @example planAfterReply([], steps) === steps // true
 */
export function planAfterReply(plan: PlanStep[], steps: PlanStep[]): PlanStep[] {
  return plan.length === 0 && steps.length > 0 ? steps : plan;
}

/**
 * Flips `done` of one item of a session's plan.
 *
 * @example togglePlanStep(session, "a-1-0").plan[0].done // the opposite of before
 */
export function togglePlanStep(session: ChatSession, itemId: string): ChatSession {
  if (!session.plan.some((step) => step.id === itemId)) return session;
  return {
    ...session,
    plan: session.plan.map((step) => (step.id === itemId ? { ...step, done: !step.done } : step)),
  };
}

export interface SessionListChange {
  sessions: ChatSession[];
  activeId: string;
}

const emptyPrivate = (session: ChatSession) => session.isPrivate && session.messages.length === 0;

/**
 * Enters a private chat (a new one at the head, other empty private chats
 * dropped) or leaves one (back to the first ordinary session, or a new task
 * when there is none; the private chat is dropped when it is empty). New
 * sessions copy the active one's model, effort and autonomy.
 *
 * @example togglePrivate([task], task, null, Date.now()).entered // true
 */
export function togglePrivate(
  sessions: readonly ChatSession[],
  active: ChatSession | null,
  project: ProjectEntry | null,
  now: number,
): SessionListChange & { entered: boolean } {
  if (!active?.isPrivate) {
    const created = newSession(project, now, choiceOf(active), "private");
    return {
      sessions: [created, ...sessions.filter((session) => !emptyPrivate(session))],
      activeId: created.id,
      entered: true,
    };
  }
  const kept = sessions.filter(
    (session) => session.id !== active.id || session.messages.length > 0,
  );
  const ordinary = kept.find((session) => !session.isPrivate);
  if (ordinary) return { sessions: kept, activeId: ordinary.id, entered: false };
  const created = newSession(project, now, choiceOf(active));
  return { sessions: [created, ...kept], activeId: created.id, entered: false };
}

/**
 * The list without one session. An emptied list gets a fresh session for the
 * project; when the active session went, the first remaining one is active.
 *
 * @example removeSession([a, b], "a", "a", null, Date.now()).activeId // b.id
 */
export function removeSession(
  sessions: readonly ChatSession[],
  activeId: string | null,
  id: string,
  project: ProjectEntry | null,
  now: number,
): SessionListChange {
  const rest = sessions.filter((session) => session.id !== id);
  const first = rest[0];
  if (!first) {
    const fresh = newSession(project, now);
    return { sessions: [fresh], activeId: fresh.id };
  }
  const stillActive = activeId !== id && rest.some((session) => session.id === activeId);
  return { sessions: rest, activeId: stillActive && activeId !== null ? activeId : first.id };
}

/**
 * The messages of a session once its stored ones are loaded: the stored
 * messages, then any that the session got in memory meanwhile.
 *
 * @example withLoadedMessages([m1, m2], [m2, m3]) // [m1, m2, m3]
 */
export function withLoadedMessages(
  stored: readonly ChatMessage[],
  inMemory: readonly ChatMessage[],
): ChatMessage[] {
  const ids = new Set(stored.map((message) => message.id));
  return [...stored, ...inMemory.filter((message) => !ids.has(message.id))];
}

/**
 * The messages of a session with an earlier page of stored ones put before
 * them; a message already in memory is not taken twice.
 *
 * @example withOlderMessages([m1, m2], [m2, m3]) // [m1, m2, m3]
 */
export function withOlderMessages(
  older: readonly ChatMessage[],
  inMemory: readonly ChatMessage[],
): ChatMessage[] {
  const ids = new Set(inMemory.map((message) => message.id));
  return [...older.filter((message) => !ids.has(message.id)), ...inMemory];
}

/**
 * A streaming reply with the text received so far; the plan steps follow the
 * text (estimated while it streams) and stay as they were while it shows none.
 * A turn passes the steps it reads fragment by fragment (StreamingPlanSteps),
 * so that a fragment does not read the whole reply again.
 *
 * @example streamingReply(reply, "1. Разобрать код").planSteps?.[0]?.status // "in_progress"
 */
export function streamingReply(
  message: ChatMessage,
  text: string,
  steps: PlanStep[] = extractPlanSteps(text, true, message.id),
): ChatMessage {
  return { ...message, content: text, ...(steps.length > 0 ? { planSteps: steps } : {}) };
}

/**
 * A reply as its turn ends, whatever the outcome: the text received, the last
 * routing meta, the final plan steps (absent when none), no longer streaming,
 * and the outcome's own fields (an error, the file changes).
 *
 * @example finishedReply(reply, "Готово", undefined, { error: "HTTP 500" }).isStreaming // false
 */
export function finishedReply(
  message: ChatMessage,
  text: string,
  meta: RouteMeta | undefined,
  outcome: Pick<ChatMessage, "error" | "fileEdits">,
): ChatMessage {
  const rest = { ...message };
  delete rest.planSteps;
  delete rest.fileEdits;
  delete rest.error;
  delete rest.routeMeta;
  const steps = extractPlanSteps(text, false, message.id);
  return {
    ...rest,
    content: text,
    isStreaming: false,
    ...(meta === undefined ? {} : { routeMeta: meta }),
    ...(steps.length > 0 ? { planSteps: steps } : {}),
    ...outcome,
  };
}

/** What a retry of a failed reply sends again, and the session with the reply made a fresh placeholder. */
export interface RetryStart {
  /** The request the reply answered, as it was sent. */
  request: string;
  /** The conversation before that request. */
  history: ChatMessage[];
  session: ChatSession;
  reply: ChatMessage;
}

/**
 * A retry of a failed reply: the request it answered is sent again with the
 * conversation that preceded it, and the reply (same id and time, so the
 * store overwrites it) starts over empty with the session's current model and
 * effort. Null for a reply that did not fail or has no request before it.
 *
 * @example retryStart(session, "a-1")?.request // "Почини логин"
 */
export function retryStart(session: ChatSession, replyId: string): RetryStart | null {
  const at = session.messages.findIndex((message) => message.id === replyId);
  const failed = session.messages[at];
  if (!failed || failed.role !== "assistant" || failed.isStreaming || !failed.error) return null;
  let requestAt = at - 1;
  while (requestAt >= 0 && session.messages[requestAt]?.role !== "user") requestAt -= 1;
  const request = session.messages[requestAt];
  if (!request) return null;
  const reply: ChatMessage = {
    id: failed.id,
    role: "assistant",
    content: "",
    createdAt: failed.createdAt,
    modelId: session.modelId,
    reasoningEffort: session.reasoningEffort,
    isStreaming: true,
  };
  return {
    request: request.content,
    history: session.messages.slice(0, requestAt),
    session: updateMessage(session, replyId, () => reply),
    reply,
  };
}
