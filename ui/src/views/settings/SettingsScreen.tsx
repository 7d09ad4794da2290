import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { SettingsFrame } from "./SettingsFrame";

/** The settings screen as the shell shows it, given the application state. */
export function SettingsScreen() {
  const store = useAppStore();
  const state = useAppState((current) => current);
  return (
    <SettingsFrame
      initialTab={state.settingsTab}
      tabRequest={state.settingsRequest}
      onBack={store.closeSettings}
      gatewayUrl={state.gatewayUrl}
      refreshGatewayState={store.refreshGatewayState}
      token={state.token}
      completeSignIn={store.completeSignIn}
      completeSignOut={store.completeSignOut}
      account={state.account}
      authenticated={state.authenticated}
      theme={state.theme}
      chooseTheme={store.chooseTheme}
      systemInfo={state.systemInfo}
      ollamaUrl={state.ollamaUrl}
      setOllamaUrl={store.setOllamaUrl}
      ollamaOnline={state.ollamaOnline}
      ollamaModels={state.ollamaModels}
      refreshOllamaState={store.refreshOllamaState}
      selectLocalModel={store.selectLocalModel}
    />
  );
}
