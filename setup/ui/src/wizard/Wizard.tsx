import { useCallback, useEffect, useReducer, useRef } from "react";

import type { InstallerApi } from "../bridge/installerApi";
import { folderHint, isFullFolderPath } from "../i18n/platformTexts";
import { textsFor } from "../i18n/texts";
import { ConfigureStep } from "./install/ConfigureStep";
import { DoneStep } from "./install/DoneStep";
import { InstallingStep } from "./install/InstallingStep";
import { StepBar } from "./install/StepBar";
import { WelcomeStep } from "./install/WelcomeStep";
import { Background } from "./parts/Background";
import { Logo } from "./parts/Logo";
import { TitleBar } from "./parts/TitleBar";
import {
  closeInstaller,
  launchStudio,
  loadContext,
  pickFolder,
  runInstall,
  runUninstall,
} from "./runs";
import {
  INITIAL_STATE,
  canInstall,
  glowFor,
  installOptions,
  installedProgramPath,
  isBusy,
  uninstallOptions,
  wizardReducer,
  type WizardState,
} from "./state";
import { ConfirmPhase } from "./uninstall/ConfirmPhase";
import { DonePhase } from "./uninstall/DonePhase";
import { RunningPhase } from "./uninstall/RunningPhase";

interface WizardProps {
  readonly api: InstallerApi;
}

/** The installer's page: title bar, background and the install or uninstall flow. */
export function Wizard({ api }: WizardProps) {
  const [state, dispatch] = useReducer(wizardReducer, INITIAL_STATE);
  // The runs read the state as it is when a button is pressed.
  const latest = useRef<WizardState>(state);
  latest.current = state;

  useEffect(() => {
    void loadContext(api, dispatch);
  }, [api]);

  useEffect(() => {
    let ended = false;
    const stops: (() => void)[] = [];
    const follow = (subscription: Promise<() => void>) => {
      subscription.then(
        (stop) => {
          if (ended) stop();
          else stops.push(stop);
        },
        () => undefined,
      );
    };
    follow(
      api.onProgress("install-progress", (progress) => {
        dispatch({ type: "installProgress", progress });
      }),
    );
    follow(
      api.onProgress("uninstall-progress", (progress) => {
        dispatch({ type: "uninstallProgress", progress });
      }),
    );
    return () => {
      ended = true;
      for (const stop of stops) stop();
    };
  }, [api]);

  const close = useCallback(() => void closeInstaller(api), [api]);
  const install = useCallback(
    () => void runInstall(api, installOptions(latest.current), dispatch),
    [api],
  );
  const uninstall = useCallback(
    () => void runUninstall(api, uninstallOptions(latest.current), dispatch),
    [api],
  );

  const platform = state.context.platform;
  const texts = textsFor(state.language, platform);
  const mode = state.context.mode;
  const glow = glowFor(state);

  let content;
  if (!state.contextSettled) {
    content = (
      <div className="settling">
        <Logo size={52} dimmed />
      </div>
    );
  } else if (mode === "install") {
    content = (
      <>
        <StepBar labels={texts.stepLabels} step={state.step} />
        <div key={state.step} className={`slide slide--${state.direction}`}>
          {state.step === 1 && (
            <WelcomeStep
              texts={texts}
              appVersion={state.context.app_version}
              platform={platform}
              upgrade={state.context.existing_install_dir !== null}
              onNext={() => {
                dispatch({ type: "goToStep", step: 2 });
              }}
            />
          )}
          {state.step === 2 && (
            <ConfigureStep
              texts={texts}
              folder={state.folder}
              choices={state}
              requiredBytes={state.context.required_bytes}
              platform={platform}
              folderHint={
                state.folder.trim() !== "" && !isFullFolderPath(state.folder, platform)
                  ? folderHint(state.language, platform)
                  : null
              }
              canInstall={canInstall(state)}
              onFolder={(folder) => {
                dispatch({ type: "folder", folder });
              }}
              onBrowse={() => void pickFolder(api, latest.current.folder, dispatch)}
              onChoice={(choice, value) => {
                dispatch({ type: "choice", choice, value });
              }}
              onBack={() => {
                dispatch({ type: "goToStep", step: 1 });
              }}
              onInstall={install}
            />
          )}
          {state.step === 3 && (
            <InstallingStep
              texts={texts}
              progress={state.installProgress}
              error={state.installError}
              onBack={() => {
                dispatch({ type: "installBack" });
              }}
              onRetry={install}
            />
          )}
          {state.step === 4 && (
            <DoneStep
              texts={texts}
              installedTo={state.installResult?.install_dir ?? state.folder}
              focusLaunch={state.launchAfterInstall}
              launchError={state.installError}
              onClose={close}
              onLaunch={() =>
                void launchStudio(api, installedProgramPath(latest.current), dispatch)
              }
            />
          )}
        </div>
      </>
    );
  } else {
    content = (
      <div key={state.uninstallPhase} className="slide slide--forward">
        {state.uninstallPhase === "confirm" && (
          <ConfirmPhase
            texts={texts}
            folder={state.folder}
            removeUserData={state.removeUserData}
            onRemoveUserData={(value) => {
              dispatch({ type: "removeUserData", value });
            }}
            onCancel={close}
            onConfirm={uninstall}
          />
        )}
        {state.uninstallPhase === "running" && (
          <RunningPhase
            texts={texts}
            progress={state.uninstallProgress}
            error={state.uninstallError}
            onClose={close}
            onRetry={uninstall}
          />
        )}
        {state.uninstallPhase === "done" && (
          <DonePhase
            texts={texts}
            removedUserData={state.uninstallResult?.removed_user_data ?? state.removeUserData}
            localDataPath={state.context.local_data_path}
            onClose={close}
          />
        )}
      </div>
    );
  }

  return (
    <div className="wizard">
      <Background glowOpacity={glow.opacity} glowCentre={glow.centre} />
      <TitleBar
        badge={mode === "uninstall" ? texts.uninstallBadge : texts.setupBadge}
        language={state.language}
        closeDisabled={isBusy(state)}
        onLanguage={(language) => {
          dispatch({ type: "language", language });
        }}
        onDrag={() => void api.windowOperation("start_drag").catch(() => undefined)}
        onMinimize={() => void api.windowOperation("minimize").catch(() => undefined)}
        onMaximize={() => void api.windowOperation("toggle_maximize").catch(() => undefined)}
        onClose={close}
      />
      <main className="wizard__content">{content}</main>
    </div>
  );
}
