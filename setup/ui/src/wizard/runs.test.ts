import { createInstallerApi } from "../bridge/installerApi";
import { deferred, fakeBridge } from "../testing/fakeBridge";
import { closeInstaller, launchStudio, pickFolder, runInstall, runUninstall } from "./runs";
import type { WizardAction } from "./state";

const options = {
  install_dir: "/d",
  create_desktop_shortcut: true,
  create_start_menu_shortcut: true,
  launch_after_install: false,
};

function recorder() {
  const actions: WizardAction[] = [];
  const timers: { ms: number; task: () => void }[] = [];
  return {
    actions,
    timers,
    dispatch: (action: WizardAction) => actions.push(action),
    later: (task: () => void, ms: number) => timers.push({ task, ms }),
  };
}

describe("runs", () => {
  it("goes to step 4 260 ms after a successful install", async () => {
    const result = { install_dir: "/d", exe_path: "/d/Zelvorant.exe", installed_bytes: 1 };
    const api = createInstallerApi(fakeBridge({ start_install: () => result }));
    const r = recorder();
    await runInstall(api, options, r.dispatch, r.later);
    expect(r.actions).toEqual([{ type: "installStarted" }, { type: "installSucceeded", result }]);
    expect(r.timers.map((t) => t.ms)).toEqual([260]);
    r.timers[0]?.task();
    expect(r.actions.at(-1)).toEqual({ type: "goToStep", step: 4 });
  });

  it("keeps the core's text when an install fails", async () => {
    const api = createInstallerApi(
      fakeBridge({
        start_install: () => {
          throw "Install directory path cannot be empty.";
        },
      }),
    );
    const r = recorder();
    await runInstall(api, options, r.dispatch, r.later);
    expect(r.actions.at(-1)).toEqual({
      type: "installFailed",
      message: "Install directory path cannot be empty.",
    });
    expect(r.timers).toEqual([]);
  });

  it("reaches the done phase 240 ms after an uninstall, or stays with the error", async () => {
    const answer = deferred<unknown>();
    const bridge = fakeBridge({ start_uninstall: () => answer.promise });
    const api = createInstallerApi(bridge);
    const r = recorder();
    const running = runUninstall(
      api,
      { install_dir: "/d", remove_user_data: true },
      r.dispatch,
      r.later,
    );
    expect(r.actions).toEqual([{ type: "uninstallStarted" }]);
    answer.resolve({ removed_dir: "/d", removed_user_data: true, scheduled_self_delete: true });
    await running;
    expect(r.timers.map((t) => t.ms)).toEqual([240]);
    r.timers[0]?.task();
    expect(r.actions.at(-1)).toEqual({ type: "uninstallDone" });

    bridge.handlers.start_uninstall = () => {
      throw "Cannot remove '/d/Zelvorant.exe'. Please close Zelvorant Studio and try again. (busy)";
    };
    await runUninstall(api, { install_dir: "/d", remove_user_data: false }, r.dispatch, r.later);
    expect(r.actions.at(-1)).toMatchObject({ type: "uninstallFailed" });
  });

  it("replaces the folder only with a non-blank choice", async () => {
    const bridge = fakeBridge({ pick_install_folder: () => "/opt/Zelvorant" });
    const api = createInstallerApi(bridge);
    const r = recorder();
    await pickFolder(api, "/old", r.dispatch);
    for (const answer of [null, "  ", undefined]) {
      bridge.handlers.pick_install_folder = () => answer;
      await pickFolder(api, "/old", r.dispatch);
    }
    bridge.handlers.pick_install_folder = () => {
      throw "no dialog";
    };
    await pickFolder(api, "/old", r.dispatch);
    expect(r.actions).toEqual([{ type: "folder", folder: "/opt/Zelvorant" }]);
  });

  it("stores a failed launch as the install error", async () => {
    const api = createInstallerApi(
      fakeBridge({
        launch_installed_app: (args) => {
          throw `Executable not found: ${String(args.exePath)}`;
        },
      }),
    );
    const r = recorder();
    await launchStudio(api, "/d/Zelvorant.exe", r.dispatch);
    expect(r.actions).toEqual([
      { type: "installFailed", message: "Executable not found: /d/Zelvorant.exe" },
    ]);
  });

  it("closes the window itself when finish_and_exit is refused", async () => {
    const bridge = fakeBridge({ finish_and_exit: () => null });
    await closeInstaller(createInstallerApi(bridge));
    expect(bridge.windowCalls).toEqual([]);
    bridge.handlers = {};
    await closeInstaller(createInstallerApi(bridge));
    expect(bridge.windowCalls).toEqual(["close"]);
  });
});
