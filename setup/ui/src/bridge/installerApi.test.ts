import { fakeBridge } from "../testing/fakeBridge";
import { rejectionMessage } from "../wizard/decode";
import { PLACEHOLDER_CONTEXT } from "../wizard/types";
import { createInstallerApi } from "./installerApi";
import { NO_WINDOW_MESSAGE } from "./nativeBridge";

describe("installer api", () => {
  it("rejects every call with a clear text outside the installer window", async () => {
    const api = createInstallerApi(null);
    await expect(api.getInstallerContext()).rejects.toBe(NO_WINDOW_MESSAGE);
    await expect(api.finishAndExit()).rejects.toBe(NO_WINDOW_MESSAGE);
    await expect(api.windowOperation("minimize")).rejects.toBe(NO_WINDOW_MESSAGE);
    await expect(api.onProgress("install-progress", () => undefined)).rejects.toBe(
      NO_WINDOW_MESSAGE,
    );
  });

  it("sends the commands with the argument names the core reads", async () => {
    const bridge = fakeBridge({
      pick_install_folder: () => null,
      start_install: () => ({
        install_dir: "/d",
        exe_path: "/d/Zelvorant.exe",
        installed_bytes: 3,
      }),
      start_uninstall: () => ({
        removed_dir: "/d",
        removed_user_data: false,
        scheduled_self_delete: true,
      }),
      launch_installed_app: () => null,
      finish_and_exit: () => null,
    });
    const api = createInstallerApi(bridge);
    expect(await api.pickInstallFolder("/d")).toBeNull();
    const installOptions = {
      install_dir: "/d",
      create_desktop_shortcut: true,
      create_start_menu_shortcut: false,
      launch_after_install: true,
    };
    expect((await api.startInstall(installOptions)).exe_path).toBe("/d/Zelvorant.exe");
    expect(
      (await api.startUninstall({ install_dir: "/d", remove_user_data: false }))
        .scheduled_self_delete,
    ).toBe(true);
    await api.launchInstalledApp("/d/Zelvorant.exe");
    await api.finishAndExit();
    expect(bridge.calls).toEqual([
      { name: "pick_install_folder", args: { initialDir: "/d" } },
      { name: "start_install", args: { options: installOptions } },
      {
        name: "start_uninstall",
        args: { options: { install_dir: "/d", remove_user_data: false } },
      },
      { name: "launch_installed_app", args: { exePath: "/d/Zelvorant.exe" } },
      { name: "finish_and_exit", args: {} },
    ]);
  });

  it("refuses a context of the wrong shape and accepts the core's", async () => {
    const bridge = fakeBridge({ get_installer_context: () => ({ mode: "repair" }) });
    const api = createInstallerApi(bridge);
    await expect(api.getInstallerContext()).rejects.toThrow(/mode/);
    const good = { ...PLACEHOLDER_CONTEXT, mode: "uninstall", existing_install_dir: "/d" };
    bridge.handlers.get_installer_context = () => good;
    expect(await api.getInstallerContext()).toEqual(good);
  });

  it("passes on well-formed progress events only, and stops when asked", async () => {
    const bridge = fakeBridge();
    const seen: unknown[] = [];
    const stop = await createInstallerApi(bridge).onProgress("install-progress", (p) =>
      seen.push(p),
    );
    bridge.emit("install-progress", { percent: 12, stage: "extracting", detail: "Zelvorant.exe" });
    bridge.emit("install-progress", { percent: "12", stage: "extracting" });
    bridge.emit("install-progress", null);
    bridge.emit("install-progress", { percent: 140, stage: "done" });
    bridge.emit("uninstall-progress", { percent: 5, stage: "preparing", detail: "" });
    stop();
    bridge.emit("install-progress", { percent: 20, stage: "extracting", detail: "" });
    expect(seen).toEqual([
      { percent: 12, stage: "extracting", detail: "Zelvorant.exe" },
      { percent: 100, stage: "done", detail: "" },
    ]);
  });

  it.each([
    ["Install directory path cannot be empty.", "Install directory path cannot be empty."],
    [new Error("boom"), "boom"],
    [42, "42"],
  ])("takes %j as the rejection message %j", (reason, message) => {
    expect(rejectionMessage(reason)).toBe(message);
  });
});
