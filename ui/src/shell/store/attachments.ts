import {
  buildAttachedContext,
  readAttachmentBudget,
  type AttachedContext,
} from "../../agent/attachedContext";
import { readAttachments, readRepositoryMap } from "../../agent/attachedReads";
import {
  listProjectPaths,
  localListSessionAttachments,
  localSetSessionAttachments,
  readProjectText,
} from "../../bridge";
import { translate } from "../../i18n/localeState";
import type { AppState } from "../appState";
import { writePreference } from "../preferences";
import { activeSession } from "../sessions";
import type { Patch, StoreAccess } from "./storeAccess";
import type { StoreQueue } from "./storeQueue";

/** The most files one session may have attached (the store keeps no more). */
export const MAX_ATTACHMENTS = 100;

/** The stored preferences of the agent's context. */
export const ATTACHMENT_BUDGET_KEY = "attachment_budget";
export const REPOSITORY_MAP_KEY = "repository_map";

/**
 * The context settings from the stored preferences: the budget within its
 * range (else the default), the repository map on unless stored as "0".
 *
 * @example contextSettingsFrom({ repository_map: "0" }) // { attachmentBudget: 100000, repositoryMap: false }
 */
export function contextSettingsFrom(
  read: Partial<Record<string, string | null>>,
): Pick<AppState, "attachmentBudget" | "repositoryMap"> {
  return {
    attachmentBudget: readAttachmentBudget(read[ATTACHMENT_BUDGET_KEY]),
    repositoryMap: read[REPOSITORY_MAP_KEY] !== "0",
  };
}

const NO_ATTACHMENTS: readonly string[] = [];

/** The files attached to a session, in attachment order. */
export function attachmentsOf(
  state: AppState,
  sessionId: string | null | undefined,
): readonly string[] {
  return (sessionId ? state.sessionAttachments[sessionId] : undefined) ?? NO_ATTACHMENTS;
}

/** A session's list of attached files replaced. */
function withAttachments(state: AppState, sessionId: string, paths: string[]): Patch {
  return { sessionAttachments: { ...state.sessionAttachments, [sessionId]: paths } };
}

/**
 * The files attached to sessions: kept in memory for every session, stored
 * with the session once it is stored (never for a private chat), read afresh
 * for every turn.
 */
export class AttachmentActions {
  constructor(private readonly access: StoreAccess & { queue: StoreQueue }) {}

  /** Attaches a project file (relative path) to the active session; a file attached already stays where it is. */
  attach(relPath: string): void {
    const state = this.access.state();
    const session = activeSession(state.sessions, state.activeSessionId);
    if (!session || relPath === "") return;
    const current = attachmentsOf(state, session.id);
    if (current.includes(relPath)) return;
    if (current.length >= MAX_ATTACHMENTS) {
      this.access.showNotice(translate("attach.tooMany"));
      return;
    }
    this.access.set((now) =>
      withAttachments(now, session.id, [...attachmentsOf(now, session.id), relPath]),
    );
    this.store(session.id);
  }

  /** Removes one file from the active session's attachments. */
  detach(relPath: string): void {
    const state = this.access.state();
    const session = activeSession(state.sessions, state.activeSessionId);
    if (!session) return;
    this.access.set((now) =>
      withAttachments(
        now,
        session.id,
        attachmentsOf(now, session.id).filter((path) => path !== relPath),
      ),
    );
    this.store(session.id);
  }

  /** Writes a stored session's attachments; private and unstored sessions keep them in memory only. */
  store(sessionId: string): void {
    const session = this.access.state().sessions.find((candidate) => candidate.id === sessionId);
    if (!session || !session.persisted || session.isPrivate) return;
    const paths = [...attachmentsOf(this.access.state(), sessionId)];
    this.access.queue
      .run(() => localSetSessionAttachments(sessionId, paths))
      .catch(() => undefined);
  }

  /** A stored session opened for the first time: its stored attachments, before any added meanwhile. */
  async load(sessionId: string): Promise<void> {
    let stored: string[] = [];
    try {
      const rows = await this.access.queue.run(() => localListSessionAttachments(sessionId));
      stored = rows.map((row) => row.path);
    } catch {
      // Unreadable attachments count as none.
    }
    if (stored.length === 0) return;
    this.access.set((state) => {
      const added = attachmentsOf(state, sessionId).filter((path) => !stored.includes(path));
      return withAttachments(state, sessionId, [...stored, ...added]);
    });
  }

  /** A removed session's attachments leave memory (the store removes its own with the session). */
  forget(sessionId: string): void {
    this.access.set((state) => ({
      sessionAttachments: Object.fromEntries(
        Object.entries(state.sessionAttachments).filter(([id]) => id !== sessionId),
      ),
    }));
  }

  /**
   * What the next turn of a session sends beside the open file: every attached
   * file read from disk now, within the budget, and the repository map when on.
   */
  async gather(sessionId: string): Promise<AttachedContext> {
    const state = this.access.state();
    const root = state.activeProject?.path ?? null;
    const [reads, map] = await Promise.all([
      readAttachments(attachmentsOf(state, sessionId), root, readProjectText),
      state.repositoryMap ? readRepositoryMap(root, listProjectPaths) : Promise.resolve(null),
    ]);
    return buildAttachedContext(reads, map, state.attachmentBudget);
  }

  setBudget(budget: number): void {
    this.access.set({ attachmentBudget: budget });
    writePreference(ATTACHMENT_BUDGET_KEY, String(budget));
  }

  setRepositoryMap(on: boolean): void {
    this.access.set({ repositoryMap: on });
    writePreference(REPOSITORY_MAP_KEY, on ? "1" : "0");
  }
}
