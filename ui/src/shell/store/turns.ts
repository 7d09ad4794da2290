import { applyReplyEdits, type WrittenFile } from "../../agent/fileEditActions";
import type { FileEdit } from "../../agent/fileEdits";
import { extractPlanSteps } from "../../agent/planSteps";
import {
  beginTurn,
  finishedReply,
  planAfterReply,
  retryStart,
  streamingReply,
  updateMessage,
} from "../../agent/sessionOps";
import { StreamingPlanSteps } from "../../agent/planSteps";
import {
  buildSystemPrompt,
  buildTurnMessages,
  OPEN_FILE_PROMPT_CHARS,
  type PromptContext,
} from "../../agent/systemPrompt";
import { cloudFailureText, localFailureText } from "../../agent/turnFailure";
import { chooseTurnRoute, localRouteMeta } from "../../agent/turnRoute";
import { localSaveMessage, localUpsertSession } from "../../bridge";
import {
  streamChatCompletion,
  type ChatTurnMessage,
  type RouteMeta,
} from "../../gateway/chatStream";
import { isAbortError } from "../../gateway/lineStream";
import { streamIdleMs } from "../../gateway/streamIdle";
import { getLocale, translate } from "../../i18n/localeState";
import { availableModels } from "../../models/availableModels";
import { cloudUnavailableReason } from "../../models/cloudAvailability";
import { streamOllamaChat } from "../../models/ollamaClient";
import { normalizeOllamaUrl } from "../../models/ollamaUrl";
import {
  serverRouteMeta,
  serverTurnFailureText,
  serverTurnRoute,
  streamServerTurn,
} from "../../models/serverTurn";
import type { AppState } from "../appState";
import type { ProjectEntry } from "../projectEntry";
import {
  activeSession,
  newSession,
  recordFromMessage,
  recordFromSession,
  type ChatMessage,
  type ChatSession,
} from "../sessions";
import { projectFiles } from "./fileChanges";
import type { AttachmentActions } from "./attachments";
import { frameBatch } from "./frameBatch";
import type { SessionActions } from "./sessionActions";
import type { StoreAccess } from "./storeAccess";
import type { StoreQueue } from "./storeQueue";
import { liveTextOf } from "../liveTabText";

export type TurnAccess = Pick<StoreAccess, "state" | "set" | "now"> & {
  queue: StoreQueue;
  sessions: Pick<
    SessionActions,
    "sessionById" | "changeSession" | "storeSession" | "storeReply" | "loadHistoryBefore"
  >;
  /** What follows the writes of a reply's changes: tabs, tree and notice. */
  afterWrites: (written: readonly WrittenFile[], notice: string | null, root?: string) => void;
  refreshGatewayState: () => Promise<void>;
  /** The attached files and repository map of a session's next turn, and their storing. */
  attachments?: Pick<AttachmentActions, "gather" | "store">;
};

/**
 * What the system prompt is built from: the workspace as it is now.
 *
 * @example promptContext(initialAppState(), "ask").project // null
 */
export function promptContext(state: AppState, freedom: ChatSession["freedom"]): PromptContext {
  const { activeProject, gitStatus, editorTabs, activeTabPath } = state;
  const tab = editorTabs.find((candidate) => candidate.path === activeTabPath);
  return {
    project: activeProject
      ? { name: activeProject.name, path: activeProject.path, stack: activeProject.stack }
      : null,
    git: {
      isRepo: gitStatus.is_repo,
      branch: gitStatus.branch,
      changedFiles: gitStatus.files.length,
    },
    // The prompt keeps only the file's beginning; the next turn's size is
    // worked out on every change of the store, so the rest is never read.
    openFile: tab ? { relPath: tab.relPath, text: liveTextOf(tab, OPEN_FILE_PROMPT_CHARS) } : null,
    freedom,
  };
}

/** What one streamed reply needs: where it goes, what is sent, and how it is routed. */
interface ReplyRun {
  sessionId: string;
  replyId: string;
  /** The request as sent, for the system prompt's mode and the route. */
  session: ChatSession;
  messages: ChatTurnMessage[];
  /** The project active when the turn started: its folder receives the file changes. */
  project: ProjectEntry | null;
  isPrivate: boolean;
  /** The turn's cancellation, made when the turn began (a stop while the attached files are read counts). */
  controller: AbortController;
}

/** The agent's turns: one at a time for the whole interface, stoppable while it streams. */
export class TurnEngine {
  /** The running turn's cancellation. */
  private controller: AbortController | null = null;

  constructor(private readonly access: TurnAccess) {}

  /**
   * Runs a turn with the draft for the active session: stores the request,
   * streams the reply from the gateway or the local runtime, and on completion
   * derives the plan and the file changes. Refused while a turn runs.
   */
  async send(): Promise<void> {
    const { access } = this;
    const state = access.state();
    const request = state.draft.trim();
    if (request === "" || state.turnRunning) return;
    let sessions = state.sessions;
    let current = activeSession(sessions, state.activeSessionId);
    if (!current) {
      current = newSession(state.activeProject, access.now());
      sessions = [current, ...sessions];
    }
    const project = state.activeProject;
    const turn = beginTurn(current, request, project, access.now());
    const sessionId = turn.session.id;
    access.set({
      screen: state.screen === "home" ? "workspace" : state.screen,
      sessions: sessions.map((session) => (session.id === sessionId ? turn.session : session)),
      activeSessionId: sessionId,
      draft: "",
      turnRunning: true,
      turnSessionId: sessionId,
    });
    const controller = this.begin();
    const isPrivate = turn.session.isPrivate;
    if (!isPrivate) {
      access.queue
        .run(() => localUpsertSession(recordFromSession(turn.session)))
        .catch(() => undefined);
      access.queue
        .run(() => localSaveMessage(recordFromMessage(sessionId, turn.request)))
        .catch(() => undefined);
      // A session stored by this turn takes its attachments into the store.
      access.attachments?.store(sessionId);
    }
    const prompt = buildSystemPrompt({
      ...promptContext(access.state(), current.freedom),
      attached: await this.attachedText(sessionId),
    });
    await this.stream({
      sessionId,
      replyId: turn.reply.id,
      session: current,
      messages: buildTurnMessages(prompt, current.messages, request),
      project,
      isPrivate,
      controller,
    });
  }

  /**
   * "Повторить" on a failed reply: sends the request it answered again, with
   * the conversation before it, into the same reply. Refused while a turn runs.
   */
  async retry(replyId: string): Promise<void> {
    const { access } = this;
    if (access.state().turnRunning) return;
    // A reply near the top of what was read needs the stored messages before it.
    const owner = access
      .state()
      .sessions.find((session) => session.messages.some((message) => message.id === replyId));
    if (owner) await access.sessions.loadHistoryBefore(owner.id, replyId);
    const state = access.state();
    if (state.turnRunning) return;
    const current = state.sessions.find((session) =>
      session.messages.some((message) => message.id === replyId),
    );
    const start = current ? retryStart(current, replyId) : null;
    if (!current || !start) return;
    access.set({ turnRunning: true, turnSessionId: current.id });
    const controller = this.begin();
    access.sessions.changeSession(current.id, () => start.session);
    const prompt = buildSystemPrompt({
      ...promptContext(access.state(), current.freedom),
      attached: await this.attachedText(current.id),
    });
    await this.stream({
      sessionId: current.id,
      replyId,
      session: current,
      messages: buildTurnMessages(prompt, start.history, start.request),
      project: state.activeProject,
      isPrivate: current.isPrivate,
      controller,
    });
  }

  /** The running turn's cancellation, from now on. */
  private begin(): AbortController {
    const controller = new AbortController();
    this.controller = controller;
    return controller;
  }

  /** The attached files, read from disk now, and the repository map; empty when neither goes. */
  private async attachedText(sessionId: string): Promise<string> {
    return this.access.attachments ? (await this.access.attachments.gather(sessionId)).text : "";
  }

  /** Streams a reply into its placeholder, then finishes it; always clears the running turn. */
  private async stream(run: ReplyRun): Promise<void> {
    const { access } = this;
    const { sessionId, replyId, session: current, messages, project, isPrivate, controller } = run;
    const state = access.state();
    const route = chooseTurnRoute(
      current.modelId,
      availableModels(state.baseModels, state.ollamaModels),
      state.ollamaModels.map((model) => model.name),
    );
    // The user's own model servers: a route of their own, open without an account.
    const serverRoute = serverTurnRoute(current.modelId, state.modelServers);
    const ollamaUrl = normalizeOllamaUrl(state.ollamaUrl);
    const idleMs = streamIdleMs();

    let text = "";
    let meta: RouteMeta | undefined;
    const changeReply = (change: (message: ChatMessage) => ChatMessage) => {
      access.sessions.changeSession(sessionId, (session) =>
        updateMessage(session, replyId, change),
      );
    };
    const keepMeta = (received: RouteMeta) => {
      meta = received;
      changeReply((message) => ({ ...message, routeMeta: received }));
    };
    // The plan steps are read as the text grows, each fragment once.
    const planSteps = new StreamingPlanSteps(replyId);
    let steps: ReturnType<StreamingPlanSteps["append"]> = [];
    // Fragments arriving faster than frames are shown together, once a frame.
    const shown = frameBatch(() => {
      changeReply((message) => streamingReply(message, text, steps));
    });
    const onDelta = (fragment: string) => {
      text += fragment;
      steps = planSteps.append(fragment);
      shown.schedule();
    };

    try {
      try {
        if (serverRoute) {
          keepMeta(serverRouteMeta(serverRoute));
          await streamServerTurn(serverRoute, messages, onDelta, controller.signal, idleMs);
        } else if (route.kind === "local") {
          keepMeta(localRouteMeta(route));
          await streamOllamaChat(
            ollamaUrl,
            route.tag,
            messages,
            onDelta,
            controller.signal,
            idleMs,
          );
        } else {
          const blocked = cloudUnavailableReason(access.state());
          if (blocked) throw new Error(translate(blocked));
          await streamChatCompletion({
            baseUrl: state.gatewayUrl,
            token: state.token,
            model: route.modelId,
            messages,
            mode: current.freedom,
            reasoningEffort: current.reasoningEffort,
            signal: controller.signal,
            onMeta: keepMeta,
            onDelta,
            idleMs,
          });
        }
      } catch (error) {
        // The finished reply below takes the whole text.
        shown.cancel();
        // A stopped turn keeps its text without an error; the plan stays as it was.
        const outcome: Pick<ChatMessage, "error"> = {};
        if (!isAbortError(error, controller.signal)) {
          outcome.error = serverRoute
            ? serverTurnFailureText(error, serverRoute)
            : route.kind === "local"
              ? localFailureText(error, route.tag, ollamaUrl, getLocale())
              : cloudFailureText(error);
        }
        changeReply((message) => finishedReply(message, text, meta, outcome));
        access.sessions.storeReply(sessionId, replyId, isPrivate);
        return;
      }
      shown.flush();
      await this.complete(sessionId, replyId, text, meta, project, isPrivate);
      if (route.kind === "cloud" && !serverRoute)
        access.refreshGatewayState().catch(() => undefined);
    } finally {
      shown.cancel();
      if (this.controller === controller) this.controller = null;
      access.set({ turnRunning: false, turnSessionId: null });
    }
  }

  /** Cancels the running turn; the reply keeps what arrived. */
  stop(): void {
    this.controller?.abort();
  }
  /**
   * A reply that arrived whole: the session's first plan, the file changes
   * applied or held by the mode in force now (a switch to "auto" during the
   * turn already counts), then the reply and the session are stored.
   */
  private async complete(
    sessionId: string,
    replyId: string,
    text: string,
    meta: RouteMeta | undefined,
    project: ProjectEntry | null,
    isPrivate: boolean,
  ): Promise<void> {
    const { access } = this;
    const steps = extractPlanSteps(text, false, replyId);
    let fileEdits: FileEdit[] = [];
    const freedom = access.sessions.sessionById(sessionId)?.freedom;
    if (project?.path && freedom) {
      // The project the turn started in, whatever is active now.
      const target = { path: project.path, name: project.name };
      const result = await applyReplyEdits(text, replyId, freedom, target, projectFiles);
      fileEdits = result.edits;
      access.afterWrites(result.written, result.notice, project.path);
    }
    const now = access.now();
    access.sessions.changeSession(sessionId, (session) =>
      updateMessage(
        { ...session, plan: planAfterReply(session.plan, steps), updatedAt: now },
        replyId,
        (message) => finishedReply(message, text, meta, fileEdits.length > 0 ? { fileEdits } : {}),
      ),
    );
    // A session deleted during its turn is not stored again.
    if (access.sessions.storeReply(sessionId, replyId, isPrivate)) {
      const session = access.sessions.sessionById(sessionId);
      if (session) access.sessions.storeSession(session);
    }
  }
}
