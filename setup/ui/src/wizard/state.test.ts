import {
  INITIAL_STATE,
  canInstall,
  glowFor,
  installOptions,
  installedProgramPath,
  isBusy,
  uninstallOptions,
  wizardReducer,
  type WizardAction,
  type WizardState,
} from "./state";
import { PLACEHOLDER_CONTEXT, type InstallerContext } from "./types";

const context: InstallerContext = {
  ...PLACEHOLDER_CONTEXT,
  default_install_dir: "/home/u/.local/opt/Zelvorant",
  payload_uncompressed_bytes: 7_545_344,
};
const uninstallContext: InstallerContext = { ...context, mode: "uninstall" };

function run(actions: WizardAction[], from: WizardState = INITIAL_STATE): WizardState {
  return actions.reduce(wizardReducer, from);
}

describe("wizard state", () => {
  it("starts in Russian on step 1 with the placeholder folder and all three choices ticked", () => {
    expect(INITIAL_STATE).toMatchObject({
      language: "ru",
      contextSettled: false,
      step: 1,
      folder: "%LOCALAPPDATA%\\Programs\\Zelvorant",
      desktopShortcut: true,
      startMenuShortcut: true,
      launchAfterInstall: true,
      uninstallPhase: "confirm",
      removeUserData: false,
    });
  });

  it("settles on the context's folder, or keeps the placeholder when the core fails", () => {
    expect(run([{ type: "contextLoaded", context }])).toMatchObject({
      contextSettled: true,
      folder: "/home/u/.local/opt/Zelvorant",
    });
    const failed = run([{ type: "contextFailed" }]);
    expect(failed.contextSettled).toBe(true);
    expect(failed.context).toBe(PLACEHOLDER_CONTEXT);
    expect(failed.folder).toBe(PLACEHOLDER_CONTEXT.default_install_dir);
  });

  it("slides forward and back between steps", () => {
    const second = run([{ type: "goToStep", step: 2 }]);
    expect([second.step, second.direction]).toEqual([2, "forward"]);
    const first = run([{ type: "goToStep", step: 1 }], second);
    expect([first.step, first.direction]).toEqual([1, "back"]);
  });

  it("keeps step, folder and choices when the language changes", () => {
    const before = run([
      { type: "contextLoaded", context },
      { type: "goToStep", step: 2 },
      { type: "folder", folder: "/opt/z" },
      { type: "choice", choice: "startMenuShortcut", value: false },
    ]);
    const after = run([{ type: "language", language: "de" }], before);
    expect(after).toEqual({ ...before, language: "de" });
  });

  it("runs an install: 4 % on step 3, events overwrite it, success stores the result at 100 %", () => {
    let state = run([
      { type: "contextLoaded", context },
      { type: "goToStep", step: 2 },
    ]);
    state = run([{ type: "installFailed", message: "old" }, { type: "installStarted" }], state);
    expect(state).toMatchObject({
      step: 3,
      direction: "forward",
      installError: null,
      installProgress: { percent: 4, stage: "preparing", detail: "" },
    });
    expect(isBusy(state)).toBe(true);
    state = run(
      [{ type: "installProgress", progress: { percent: 45, stage: "extracting", detail: "x" } }],
      state,
    );
    expect(state.installProgress.percent).toBe(45);
    const result = { install_dir: "/opt/z", exe_path: "/opt/z/Zelvorant.exe", installed_bytes: 9 };
    state = run([{ type: "installSucceeded", result }], state);
    expect(state.installResult).toEqual(result);
    expect(state.installProgress).toMatchObject({ percent: 100, stage: "done" });
    state = run([{ type: "goToStep", step: 4 }], state);
    expect(isBusy(state)).toBe(false);
    expect(installedProgramPath(state)).toBe("/opt/z/Zelvorant.exe");
  });

  it("frees the close button when an install fails, and Back returns to step 2 with the choices", () => {
    let state = run([
      { type: "contextLoaded", context },
      { type: "goToStep", step: 2 },
      { type: "choice", choice: "desktopShortcut", value: false },
      { type: "installStarted" },
      { type: "installFailed", message: "Failed to create directory '/x': denied" },
    ]);
    expect(state.step).toBe(3);
    expect(isBusy(state)).toBe(false);
    state = run([{ type: "installBack" }], state);
    expect(state).toMatchObject({
      step: 2,
      direction: "back",
      installError: null,
      desktopShortcut: false,
    });
  });

  it("runs an uninstall through its phases and is busy only while running without error", () => {
    let state = run([{ type: "contextLoaded", context: uninstallContext }]);
    expect(isBusy(state)).toBe(false);
    state = run([{ type: "uninstallStarted" }], state);
    expect(state).toMatchObject({
      uninstallPhase: "running",
      uninstallProgress: { percent: 8, stage: "preparing", detail: "" },
    });
    expect(isBusy(state)).toBe(true);
    expect(isBusy(run([{ type: "uninstallFailed", message: "no" }], state))).toBe(false);
    const result = { removed_dir: "/d", removed_user_data: true, scheduled_self_delete: false };
    state = run([{ type: "uninstallSucceeded", result }, { type: "uninstallDone" }], state);
    expect(state).toMatchObject({ uninstallPhase: "done", uninstallResult: result });
    expect(state.uninstallProgress).toMatchObject({ percent: 100, stage: "done" });
  });

  it("sends trimmed folders and the choices as the commands' options", () => {
    const state = run([
      { type: "folder", folder: "  /opt/z  " },
      { type: "choice", choice: "launchAfterInstall", value: false },
      { type: "removeUserData", value: true },
    ]);
    expect(installOptions(state)).toEqual({
      install_dir: "/opt/z",
      create_desktop_shortcut: true,
      create_start_menu_shortcut: true,
      launch_after_install: false,
    });
    expect(uninstallOptions(state)).toEqual({ install_dir: "/opt/z", remove_user_data: true });
  });

  it.each([
    ["linux", "/opt/z", true],
    ["linux", "~", true],
    ["linux", "~/Apps/Zelvorant", true],
    ["linux", ' "~/Apps" ', true],
    ["linux", "~bob/Apps", false],
    ["linux", "Apps/Zelvorant", false],
    ["linux", "./Zelvorant", false],
    ["linux", "C:\\Apps", false],
    ["linux", "   ", false],
    ["linux", "", false],
    ["windows", "C:\\Apps\\Zelvorant", true],
    ["windows", "d:/Apps", true],
    ["windows", "\\\\server\\share", true],
    ["windows", "/opt/z", false],
    ["windows", "%LOCALAPPDATA%\\Programs\\Zelvorant", false],
  ] as const)("on %s, folder %j allows install: %s", (platform, folder, allowed) => {
    const loaded = run([{ type: "contextLoaded", context: { ...context, platform } }]);
    expect(canInstall(run([{ type: "folder", folder }], loaded))).toBe(allowed);
  });

  it.each([
    [" /opt/z/ ", "/opt/z/Zelvorant.exe"],
    ["C:\\Apps\\Zelvorant", "C:\\Apps\\Zelvorant\\Zelvorant.exe"],
  ])("without a result the program is in the typed folder %j", (folder, program) => {
    expect(installedProgramPath(run([{ type: "folder", folder }]))).toBe(program);
  });

  it("moves the glow with the screen", () => {
    const install = run([{ type: "contextLoaded", context }]);
    const glows = ([1, 2, 3, 4] as const).map((step) =>
      glowFor(run([{ type: "goToStep", step }], install)),
    );
    expect(glows).toEqual([
      { opacity: 0.18, centre: 18 },
      { opacity: 0.11, centre: 10 },
      { opacity: 0.2, centre: 44 },
      { opacity: 0.24, centre: 34 },
    ]);
    const confirm = run([{ type: "contextLoaded", context: uninstallContext }]);
    const running = run([{ type: "uninstallStarted" }], confirm);
    const done = run([{ type: "uninstallDone" }], running);
    expect([confirm, running, done].map(glowFor)).toEqual([
      { opacity: 0.11, centre: 10 },
      { opacity: 0.2, centre: 44 },
      { opacity: 0.24, centre: 34 },
    ]);
  });
});
