import { SignInDialog, SignInScreen } from "../views/account";
import { ChangesDialogHost } from "../views/changes";
import { DeckView } from "../views/deck";
import { IdeView, QuickOpenHost } from "../views/ide";
import { BottomPanel } from "../views/terminal";
import { StartScreen } from "../views/home";
import { SettingsScreen } from "../views/settings";
import { Grain } from "../theme";
import { useAppState, useAppStore } from "./AppStoreContext";
import { Notice } from "./Notice";
import { QuestionDialog } from "./QuestionDialog";
import { Splash } from "./Splash";
import { TitleBar } from "./TitleBar";
import { useShortcuts } from "./useShortcuts";
import "./shell.css";

function MainArea() {
  const screen = useAppState((state) => state.screen);
  const mode = useAppState((state) => state.workspaceMode);
  if (screen === "settings") return <SettingsScreen />;
  if (screen === "home") return <StartScreen />;
  return mode === "vibe" ? <DeckView /> : <IdeView bottomPanel={<BottomPanel />} />;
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
