import {
  removeSession,
  togglePlanStep,
  togglePrivate,
  updateSession,
  withLoadedMessages,
  withOlderMessages,
  SESSION_NOTICE,
} from "../../agent/sessionOps";
import { HISTORY_MESSAGES } from "../../agent/systemPrompt";
import {
  localDeleteSession,
  localGetMessagesPage,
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

/** Messages read when a stored conversation opens, and on each step further back. */
export const MESSAGE_PAGE = 200;

/** The chat sessions: choosing, changing and removing them, and keeping the stored ones in step. */
export class SessionActions {
  /** The read of earlier messages under way, per session. */
  private readonly olderLoads = new Map<string, Promise<void>>();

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

  /**
   * Makes a session active; a stored one gets its newest messages on first
   * opening, and the earlier ones as the user scrolls towards them.
   */
  async selectSession(id: string): Promise<void> {
    const session = this.sessionById(id);
    if (!session) return;
    this.access.set({ activeSessionId: id });
    if (!session.persisted || session.isPrivate || session.messagesLoaded) return;
    void this.access.attachments?.load(id);
    let page: Awaited<ReturnType<typeof localGetMessagesPage>> = {
      messages: [],
      has_older: false,
    };
    try {
      page = await this.access.queue.run(() => localGetMessagesPage(id, null, MESSAGE_PAGE));
    } catch {
      // An unreadable history counts as none.
    }
    const stored = page.messages.map(messageFromRecord);
    // Messages a turn added meanwhile stay after the stored ones.
    this.changeSession(id, (loaded) => ({
      ...loaded,
      messages: withLoadedMessages(stored, loaded.messages),
      messagesLoaded: true,
      hasOlderMessages: page.has_older,
    }));
  }

  /**
   * Reads the page of stored messages before the earliest one in memory. One
   * read per session at a time: a call while one runs waits for it. A failed
   * read changes nothing, so that a later scroll tries again.
   */
  loadOlderMessages(id: string): Promise<void> {
    const running = this.olderLoads.get(id);
    if (running) return running;
    const earliest = this.sessionById(id);
    const before = earliest?.messages[0]?.id;
    if (!earliest?.hasOlderMessages || before === undefined) return Promise.resolve();
    const load = (async () => {
      try {
        const page = await this.access.queue.run(() =>
          localGetMessagesPage(id, before, MESSAGE_PAGE),
        );
        const older = page.messages.map(messageFromRecord);
        this.changeSession(id, (session) => ({
          ...session,
          messages: withOlderMessages(older, session.messages),
          hasOlderMessages: page.has_older,
        }));
      } catch {
        // Kept as it was; the next approach to the top reads again.
      } finally {
        this.olderLoads.delete(id);
      }
    })();
    this.olderLoads.set(id, load);
    return load;
  }

  /**
   * Makes sure the conversation before a message is in memory as far as a
   * turn's history reaches (a retry of a reply near the top of what was read).
   */
  async loadHistoryBefore(sessionId: string, messageId: string): Promise<void> {
    for (;;) {
      const session = this.sessionById(sessionId);
      if (!session?.hasOlderMessages) return;
      const at = session.messages.findIndex((message) => message.id === messageId);
      // The request, and the history before it.
      if (at === -1 || at > HISTORY_MESSAGES + 1) return;
      const count = session.messages.length;
      await this.loadOlderMessages(sessionId);
      if ((this.sessionById(sessionId)?.messages.length ?? count) === count) return;
    }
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
