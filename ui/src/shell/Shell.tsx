import { Activity, useState } from "react";

import { SignInDialog, SignInScreen } from "../views/account";
import { ChangesDialogHost } from "../views/changes";
import { DeckView } from "../views/deck";
import { IdeView, QuickOpenHost } from "../views/ide";
import { BottomPanel } from "../views/terminal";
import { StartScreen } from "../views/home";
import { SettingsScreen } from "../views/settings";
import { Grain } from "../theme";
import { useAppState, useAppStore } from "./AppStoreContext";
import type { WorkspaceMode } from "./appState";
import { Notice } from "./Notice";
import { QuestionDialog } from "./QuestionDialog";
import { Splash } from "./Splash";
import { TitleBar } from "./TitleBar";
import { useShortcuts } from "./useShortcuts";
import "./shell.css";

/**
 * The workspace's two layouts. Each stays mounted once shown for the open
 * project and is only hidden while the other one (or the settings screen) is
 * up: a switch back reveals a layout whose editor, terminal and conversation
 * are already built instead of mounting and painting them again. A hidden
 * layout's effects and store subscriptions are cleaned up, so it costs
 * nothing while hidden and catches up when shown.
 */
function WorkspaceLayouts({ visible }: { visible: boolean }) {
  const mode = useAppState((state) => state.workspaceMode);
  const [shown, setShown] = useState<ReadonlySet<WorkspaceMode>>(() =>
    visible ? new Set([mode]) : new Set(),
  );
  if (visible && !shown.has(mode)) setShown(new Set([...shown, mode]));
  const modeOf = (layout: WorkspaceMode) => (visible && mode === layout ? "visible" : "hidden");
  return (
    <>
      {shown.has("vibe") && (
        <Activity mode={modeOf("vibe")}>
          <DeckView />
        </Activity>
      )}
      {shown.has("ide") && (
        <Activity mode={modeOf("ide")}>
          <IdeView bottomPanel={<BottomPanel />} />
        </Activity>
      )}
    </>
  );
}

function MainArea() {
  const screen = useAppState((state) => state.screen);
  const projectPath = useAppState((state) => state.activeProject?.path ?? "");
  // The workspace outlives a visit to the settings, not a return to the start
  // screen; another project builds its layouts anew.
  return (
    <>
      {screen === "settings" && <SettingsScreen />}
      {screen === "home" && <StartScreen />}
      {screen !== "home" && <WorkspaceLayouts key={projectPath} visible={screen === "workspace"} />}
    </>
  );
}

/** The shell: grain, splash while booting, and once signed in the title bar over the main area. */
function ShellFrame() {
  const store = useAppStore();
  const booting = useAppState((state) => state.booting);
  // Signed in, or working locally without an account.
  const shellOpen = useAppState((state) => state.authenticated || state.localMode);
  const authDialogOpen = useAppState((state) => state.authDialogOpen);
  const gatewayUrl = useAppState((state) => state.gatewayUrl);
  const gatewayOnline = useAppState((state) => state.gatewayOnline);
  const systemInfo = useAppState((state) => state.systemInfo);
  useShortcuts(store);
  return (
    <div className="zv-shell" data-testid="shell">
      {shellOpen && (
        <>
          <TitleBar />
          <main className="zv-main">
            <MainArea />
          </main>
          <QuickOpenHost />
        </>
      )}
      {authDialogOpen && (
        <SignInDialog
          gatewayUrl={gatewayUrl}
          gatewayOnline={gatewayOnline}
          systemInfo={systemInfo}
          onClose={() => {
            store.setAuthDialogOpen(false);
          }}
          completeSignIn={store.completeSignIn}
        />
      )}
      <ChangesDialogHost />
      <QuestionDialog />
      <Notice />
      <Splash visible={booting} />
      <Grain />
    </div>
  );
}

/**
 * What fills the window: the sign-in screen after boot for nobody signed in
 * (unless the user chose to work locally), else the shell.
 */
export function Shell() {
  const store = useAppStore();
  const booting = useAppState((state) => state.booting);
  const shellOpen = useAppState((state) => state.authenticated || state.localMode);
  const gatewayUrl = useAppState((state) => state.gatewayUrl);
  const gatewayOnline = useAppState((state) => state.gatewayOnline);
  const systemInfo = useAppState((state) => state.systemInfo);
  const theme = useAppState((state) => state.theme);
  if (!booting && !shellOpen) {
    return (
      <>
        <SignInScreen
          gatewayUrl={gatewayUrl}
          gatewayOnline={gatewayOnline}
          systemInfo={systemInfo}
          theme={theme}
          onToggleTheme={store.toggleTheme}
          completeSignIn={store.completeSignIn}
          continueWithoutAccount={store.continueWithoutAccount}
        />
        <Notice />
      </>
    );
  }
  return <ShellFrame />;
}
