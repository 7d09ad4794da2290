// The chat views connected to the application state: the views themselves take
// props only, so that they are tested headless; these wrappers hand them the
// store's state and operations.
import { useCallback, useMemo, type ReactElement } from "react";

import { useI18n } from "../../i18n";
import { availableModels } from "../../models/availableModels";
import { cloudUnavailableReason } from "../../models/cloudAvailability";
import { serverModelDescriptors } from "../../models/modelServers";
import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { activeSession } from "../../shell/sessions";
import { useComposerAttachments } from "./attachments/ComposerAttachments";
import { Composer, type ComposerProps } from "./Composer";
import type { ApplyCodeBlock } from "./CodeBlock";
import { ActiveProjectPathContext } from "./FileEditCard";
import { MessageView } from "./MessageView";

// One empty list, so that a missing session does not give a new value on every read.
const NO_MESSAGES: readonly never[] = [];

/**
 * The available model list: the base list merged with the installed local
 * models, then the models of the user's own servers.
 */
export function useAvailableModels() {
  const base = useAppState((state) => state.baseModels);
  const installed = useAppState((state) => state.ollamaModels);
  const servers = useAppState((state) => state.modelServers);
  const serverModels = useAppState((state) => state.serverModels);
  return useMemo(
    () => [...availableModels(base, installed), ...serverModelDescriptors(servers, serverModels)],
    [base, installed, servers, serverModels],
  );
}

type SurfaceProps = Pick<
  ComposerProps,
  "compact" | "direction" | "placeholder" | "contextBadge" | "showsStreaming"
> & { withProjectButton?: boolean };

/** A composer bound to the shared draft, the active session's choices and the turn. */
export function StoreComposer({
  withProjectButton = false,
  ...surface
}: SurfaceProps): ReactElement {
  const store = useAppStore();
  const draft = useAppState((state) => state.draft);
  const running = useAppState((state) => state.turnRunning);
  const session = useAppState((state) => activeSession(state.sessions, state.activeSessionId));
  // The stop button belongs to the session whose turn runs.
  const ownTurn = useAppState(
    (state) =>
      state.turnSessionId !== null &&
      state.turnSessionId === activeSession(state.sessions, state.activeSessionId)?.id,
  );
  const installed = useAppState((state) => state.ollamaModels);
  const ollamaOnline = useAppState((state) => state.ollamaOnline);
  const { t } = useI18n();
  const cloudBlocked = useAppState(cloudUnavailableReason);
  const models = useAvailableModels();
  const installedNames = useMemo(() => installed.map((model) => model.name), [installed]);
  const choice = useMemo(
    () => ({
      modelId: session?.modelId ?? "auto",
      reasoningEffort: session?.reasoningEffort ?? "auto",
      freedom: session?.freedom ?? "ask",
    }),
    [session?.modelId, session?.reasoningEffort, session?.freedom],
  );
  const attached = useComposerAttachments();
  const projectButton = withProjectButton
    ? { onPickProject: () => void store.addProjectFolder() }
    : {};
  return (
    <Composer
      {...surface}
      showsStreaming={(surface.showsStreaming ?? true) && ownTurn}
      {...projectButton}
      draft={draft}
      onDraftChange={store.setDraft}
      onSubmit={() => void store.sendTurn()}
      onStop={store.stopTurn}
      running={running}
      models={models}
      installedModelNames={installedNames}
      ollamaOnline={ollamaOnline}
      cloudUnavailable={cloudBlocked ? t(cloudBlocked) : null}
      choice={choice}
      onChoiceChange={store.updateActiveSession}
      onConfigureLocal={() => {
        store.openSettings("ollama");
      }}
      attachments={attached.attachments}
      onMention={attached.onMention}
    />
  );
}

/** The active session's conversation in its full or compact form. */
export function StoreMessageView({ compact = false }: { compact?: boolean }): ReactElement {
  const store = useAppStore();
  const messages = useAppState(
    (state) => activeSession(state.sessions, state.activeSessionId)?.messages ?? NO_MESSAGES,
  );
  const running = useAppState((state) => state.turnRunning);
  const sessionId = useAppState((state) => state.activeSessionId);
  const hasOlder = useAppState(
    (state) => activeSession(state.sessions, state.activeSessionId)?.hasOlderMessages === true,
  );
  const onLoadOlder = useCallback(() => {
    if (sessionId !== null) void store.loadOlderMessages(sessionId);
  }, [store, sessionId]);
  const hasProject = useAppState((state) => Boolean(state.activeProject?.path));
  const projectPath = useAppState((state) => state.activeProject?.path ?? null);
  const hasEditorTab = useAppState((state) => state.activeTabPath !== null);
  const models = useAvailableModels();
  // A stable callback, so that unchanged messages are not drawn again.
  const onApplyCode = useCallback<ApplyCodeBlock>(
    (code, language, file, confirm) => store.applyCodeBlock(code, language, file, confirm),
    [store],
  );
  return (
    <ActiveProjectPathContext.Provider value={projectPath}>
      <MessageView
        messages={messages}
        compact={compact}
        running={running}
        models={models}
        hasProject={hasProject}
        hasEditorTab={hasEditorTab}
        fileEditActions={store}
        onApplyCode={onApplyCode}
        onRetry={store.retryTurn}
        conversationId={sessionId ?? undefined}
        hasOlder={hasOlder}
        onLoadOlder={onLoadOlder}
      />
    </ActiveProjectPathContext.Provider>
  );
}
