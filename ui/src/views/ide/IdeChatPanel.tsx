import { useMemo, type ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { activeSession } from "../../shell/sessions";
import { ChatPanel, useAvailableModels } from "../chat";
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
      view={{
        models,
        hasProject,
        fileEditActions: store,
        onApplyCode: (code, language, file) => void store.applyCodeBlock(code, language, file),
        onLoadOlder: () => {
          if (session) void store.loadOlderMessages(session.id);
        },
      }}
    />
  );
}
