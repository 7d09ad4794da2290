import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { useAccountTabsState } from "./accountTabsState";
import { SettingsFrame } from "./SettingsFrame";
import { useOllamaDownloads } from "./ollama/useOllamaDownloads";

/** The settings screen as the shell shows it, given the application state. */
export function SettingsScreen() {
  const store = useAppStore();
  const state = useAppState((current) => current);
  // The account tabs' forms, pairing code and device list outlive a switch between tabs.
  const accountTabs = useAccountTabsState();
  // Downloads end when the settings screen goes away.
  const ollamaDownloads = useOllamaDownloads();
  return (
    <SettingsFrame
      initialTab={state.settingsTab}
      tabRequest={state.settingsRequest}
      onBack={store.closeSettings}
      gatewayUrl={state.gatewayUrl}
      setGatewayUrl={store.setGatewayUrl}
      refreshGatewayState={store.refreshGatewayState}
      token={state.token}
      completeSignIn={store.completeSignIn}
      completeSignOut={store.completeSignOut}
      account={state.account}
      authenticated={state.authenticated}
      accountStale={state.accountStale}
      theme={state.theme}
      chooseTheme={store.chooseTheme}
      systemInfo={state.systemInfo}
      ollamaUrl={state.ollamaUrl}
      setOllamaUrl={store.setOllamaUrl}
      ollamaOnline={state.ollamaOnline}
      ollamaModels={state.ollamaModels}
      refreshOllamaState={store.refreshOllamaState}
      selectLocalModel={store.selectLocalModel}
      accountTabs={accountTabs}
      ollamaDownloads={ollamaDownloads}
    />
  );
}
