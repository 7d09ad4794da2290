import {
  removeSession,
  togglePlanStep,
  togglePrivate,
  updateSession,
  withLoadedMessages,
  SESSION_NOTICE,
} from "../../agent/sessionOps";
import {
  localDeleteSession,
  localGetMessages,
  localSaveMessage,
  localTogglePinSession,
  localUpsertSession,
} from "../../bridge";
import {
  activeSession,
  messageFromRecord,
  recordFromMessage,
  recordFromSession,
  withNewTask,
  type ChatSession,
  type SessionChoice,
} from "../sessions";
import type { AttachmentActions } from "./attachments";
import { SHELL_TEXT } from "../shellTexts";
import type { StoreAccess } from "./storeAccess";
import type { StoreQueue } from "./storeQueue";

export type SessionAccess = StoreAccess & {
  queue: StoreQueue;
  /** The attachments follow their session: loaded on its first opening, forgotten on removal. */
  attachments?: Pick<AttachmentActions, "load" | "forget">;
};

/** The chat sessions: choosing, changing and removing them, and keeping the stored ones in step. */
export class SessionActions {
  constructor(private readonly access: SessionAccess) {}

  sessionById(id: string): ChatSession | undefined {
    return this.access.state().sessions.find((session) => session.id === id);
  }

  changeSession(id: string, change: (session: ChatSession) => ChatSession): void {
    this.access.set((state) => ({ sessions: updateSession(state.sessions, id, change) }));
  }

  /** Writes a session unless it is private or not stored yet; failures are ignored. */
  storeSession(session: ChatSession): void {
    if (!session.persisted || session.isPrivate) return;
    this.access.queue
      .run(() => localUpsertSession(recordFromSession(session)))
      .catch(() => undefined);
  }

  /** Stores a turn's reply as it now stands; false when there is nothing to store. */
  storeReply(sessionId: string, replyId: string, isPrivate: boolean): boolean {
    const reply = this.sessionById(sessionId)?.messages.find((message) => message.id === replyId);
    if (!reply || isPrivate) return false;
    this.access.queue
      .run(() => localSaveMessage(recordFromMessage(sessionId, reply)))
      .catch(() => undefined);
    return true;
  }

  /** Changes the active session's model, effort or autonomy; a stored session is written again. */
  updateActiveSession(change: Partial<SessionChoice>): void {
    const { sessions, activeSessionId } = this.access.state();
    const current = activeSession(sessions, activeSessionId);
    if (!current) return;
    const updated = { ...current, ...change };
    this.access.set((state) => ({
      sessions: state.sessions.map((session) => (session.id === current.id ? updated : session)),
    }));
    this.storeSession(updated);
  }

  selectLocalModel(modelId: string): void {
    this.updateActiveSession({ modelId });
    this.access.set({ screen: "workspace" });
    this.access.showNotice(SHELL_TEXT.localModelSelected);
  }

  newTask(): void {
    const state = this.access.state();
    const { sessions, activeId } = withNewTask(
      state.sessions,
      state.activeSessionId,
      state.activeProject,
      this.access.now(),
    );
    this.access.set({ sessions, activeSessionId: activeId, draft: "", screen: "workspace" });
  }

  /** Enters a private chat (memory only) or leaves it. */
  togglePrivateChat(): void {
    const state = this.access.state();
    const change = togglePrivate(
      state.sessions,
      activeSession(state.sessions, state.activeSessionId),
      state.activeProject,
      this.access.now(),
    );
    this.access.set({
      sessions: change.sessions,
      activeSessionId: change.activeId,
      draft: "",
      screen: "workspace",
    });
    this.access.showNotice(change.entered ? SESSION_NOTICE.privateOn : SESSION_NOTICE.privateOff);
  }

  /** Makes a session active; a stored one gets its messages on first opening. */
  async selectSession(id: string): Promise<void> {
    const session = this.sessionById(id);
    if (!session) return;
    this.access.set({ activeSessionId: id });
    if (!session.persisted || session.isPrivate || session.messagesLoaded) return;
    void this.access.attachments?.load(id);
    let records: Awaited<ReturnType<typeof localGetMessages>> = [];
    try {
      records = await this.access.queue.run(() => localGetMessages(id));
    } catch {
      // An unreadable history counts as none.
    }
    const stored = records.map(messageFromRecord);
    // Messages a turn added meanwhile stay after the stored ones.
    this.changeSession(id, (loaded) => ({
      ...loaded,
      messages: withLoadedMessages(stored, loaded.messages),
      messagesLoaded: true,
    }));
  }

  /** Pins or unpins a stored session; the store's answer is the new state. */
  async toggleSessionPin(id: string): Promise<void> {
    const session = this.sessionById(id);
    // A private chat never reaches the store.
    if (!session || session.isPrivate) return;
    let pinned = false;
    try {
      pinned = await this.access.queue.run(() => localTogglePinSession(id));
    } catch {
      pinned = false;
    }
    this.changeSession(id, (current) => ({ ...current, pinned }));
  }

  /** Removes a session, from the store too when it is stored. */
  async deleteSession(id: string): Promise<void> {
    const session = this.sessionById(id);
    if (!session) return;
    const state = this.access.state();
    const change = removeSession(
      state.sessions,
      state.activeSessionId,
      id,
      state.activeProject,
      this.access.now(),
    );
    this.access.set({ sessions: change.sessions, activeSessionId: change.activeId });
    this.access.attachments?.forget(id);
    if (session.persisted && !session.isPrivate)
      await this.access.queue.run(() => localDeleteSession(id)).catch(() => undefined);
  }

  /** Ticks or unticks one item of a session's plan. */
  togglePlanItem(sessionId: string, itemId: string): void {
    this.changeSession(sessionId, (session) => togglePlanStep(session, itemId));
    const session = this.sessionById(sessionId);
    if (session) this.storeSession(session);
  }
}
