import { useCallback, useMemo, type ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { activeSession } from "../../shell/sessions";
import { ChatPanel, useAvailableModels } from "../chat";
import type { ApplyCodeBlock } from "../chat/CodeBlock";
import { useComposerAttachments } from "../chat/attachments/ComposerAttachments";

/** The IDE's chat column, bound to the active session and the active editor tab. */
export function IdeChatPanel(): ReactElement {
  const store = useAppStore();
  const session = useAppState((state) => activeSession(state.sessions, state.activeSessionId));
  const tabName = useAppState(
    (state) => state.editorTabs.find((tab) => tab.path === state.activeTabPath)?.title ?? null,
  );
  const draft = useAppState((state) => state.draft);
  const running = useAppState((state) => state.turnRunning);
  const installed = useAppState((state) => state.ollamaModels);
  const ollamaOnline = useAppState((state) => state.ollamaOnline);
  const hasProject = useAppState((state) => Boolean(state.activeProject?.path));
  const models = useAvailableModels();
  const attached = useComposerAttachments();
  const installedModelNames = useMemo(() => installed.map((model) => model.name), [installed]);
  const sessionId = session?.id ?? null;
  // Stable, so that a key typed in the composer does not draw the conversation again.
  const onApplyCode = useCallback<ApplyCodeBlock>(
    (code, language, file) => void store.applyCodeBlock(code, language, file),
    [store],
  );
  const onLoadOlder = useCallback(() => {
    if (sessionId !== null) void store.loadOlderMessages(sessionId);
  }, [store, sessionId]);
  const view = useMemo(
    () => ({ models, hasProject, fileEditActions: store, onApplyCode, onLoadOlder }),
    [models, hasProject, store, onApplyCode, onLoadOlder],
  );
  const choice = useMemo(
    () => ({
      modelId: session?.modelId ?? "auto",
      reasoningEffort: session?.reasoningEffort ?? "auto",
      freedom: session?.freedom ?? "ask",
    }),
    [session?.modelId, session?.reasoningEffort, session?.freedom],
  );
  return (
    <ChatPanel
      session={session ?? null}
      activeTabName={tabName}
      composer={{
        draft,
        onDraftChange: store.setDraft,
        onSubmit: () => void store.sendTurn(),
        onStop: store.stopTurn,
        running,
        models,
        installedModelNames,
        ollamaOnline,
        choice,
        onChoiceChange: store.updateActiveSession,
        onConfigureLocal: () => {
          store.openSettings("ollama");
        },
        attachments: attached.attachments,
        onMention: attached.onMention,
      }}
      view={view}
    />
  );
}
