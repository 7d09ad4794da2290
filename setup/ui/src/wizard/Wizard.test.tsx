import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";

import { createInstallerApi } from "../bridge/installerApi";
import { deferred, fakeBridge, type FakeBridge } from "../testing/fakeBridge";
import { PLACEHOLDER_CONTEXT, type InstallerContext } from "./types";
import { Wizard } from "./Wizard";

const installContext: InstallerContext = {
  ...PLACEHOLDER_CONTEXT,
  default_install_dir: "/home/u/.local/opt/Zelvorant",
  existing_install_dir: "/home/u/.local/opt/Zelvorant",
  payload_uncompressed_bytes: 7_545_344,
  local_data_path: "/home/u/.local/share/Zelvorant",
  platform: "linux",
  // The program and the uninstaller copy.
  required_bytes: 7_545_344 + 7_350_272,
};

function show(bridge: FakeBridge) {
  render(<Wizard api={createInstallerApi(bridge)} />);
}

const button = (name: string | RegExp) => screen.getByRole("button", { name });

describe("install flow", () => {
  it("walks from welcome to done with progress from the core's events", async () => {
    const install = deferred<unknown>();
    const bridge = fakeBridge({
      get_installer_context: () => installContext,
      start_install: () => install.promise,
      pick_install_folder: () => "/opt/Zelvorant",
      launch_installed_app: () => null,
      finish_and_exit: () => null,
    });
    show(bridge);

    expect(await screen.findByText("Установка Zelvorant Studio v1.0.0")).toBeInTheDocument();
    expect(
      screen.getByText("Обнаружена установленная версия — обновим аккуратно с сохранением чатов"),
    ).toBeInTheDocument();
    expect(screen.getByText("Zelvorant Setup")).toBeInTheDocument();
    expect(screen.getByText("v1.0.0 · Linux x64")).toBeInTheDocument();
    fireEvent.click(button(/Начать установку/));

    const folder = screen.getByLabelText("Папка установки");
    expect(folder).toHaveValue("/home/u/.local/opt/Zelvorant");
    // The program and the uninstaller copy: 14,895,616 bytes.
    expect(screen.getByTestId("disk-space")).toHaveTextContent("~15 МБ");
    expect(screen.getByText("Linux x64")).toBeInTheDocument();
    fireEvent.change(folder, { target: { value: "   " } });
    expect(button("Установить")).toBeDisabled();
    fireEvent.click(button(/Обзор/));
    await waitFor(() => {
      expect(folder).toHaveValue("/opt/Zelvorant");
    });
    expect(bridge.calls.at(-1)).toEqual({
      name: "pick_install_folder",
      args: { initialDir: "   " },
    });
    fireEvent.click(screen.getByLabelText("Добавить в меню приложений"));
    fireEvent.click(button("Установить"));

    expect(screen.getByTestId("install-stage")).toHaveTextContent("Подготовка каталога установки…");
    expect(screen.getByText("4%")).toBeInTheDocument();
    expect(button("Close")).toBeDisabled();
    expect(bridge.calls.at(-1)).toEqual({
      name: "start_install",
      args: {
        options: {
          install_dir: "/opt/Zelvorant",
          create_desktop_shortcut: true,
          create_start_menu_shortcut: false,
          launch_after_install: true,
        },
      },
    });
    act(() => {
      bridge.emit("install-progress", { percent: 88, stage: "shortcuts", detail: "Zelvorant.lnk" });
    });
    expect(screen.getByText("88%")).toBeInTheDocument();
    expect(screen.getByTestId("install-stage")).toHaveTextContent("Создание ярлыков…");
    expect(
      screen.getAllByRole("listitem").filter((item) => item.dataset.state === "done"),
    ).toHaveLength(2);

    await act(async () => {
      install.resolve({
        install_dir: "/opt/Zelvorant",
        exe_path: "/opt/Zelvorant/Zelvorant.exe",
        installed_bytes: 10,
      });
      await install.promise;
    });
    expect(await screen.findByText("Zelvorant Studio установлен")).toBeInTheDocument();
    expect(screen.getByText("/opt/Zelvorant")).toBeInTheDocument();
    // Launch after install was ticked: the button has the focus, nothing started by itself.
    expect(button(/Запустить Zelvorant/)).toHaveFocus();
    expect(bridge.calls.some((c) => c.name === "launch_installed_app")).toBe(false);
    fireEvent.click(button(/Запустить Zelvorant/));
    await waitFor(() => {
      expect(bridge.calls.at(-1)).toEqual({
        name: "launch_installed_app",
        args: { exePath: "/opt/Zelvorant/Zelvorant.exe" },
      });
    });
    expect(button("Close")).toBeEnabled();
    fireEvent.click(button("Закрыть"));
    await waitFor(() => {
      expect(bridge.calls.at(-1)?.name).toBe("finish_and_exit");
    });
  });

  it("refuses a folder that is not a full path with a hint in the page's language", async () => {
    show(fakeBridge({ get_installer_context: () => installContext }));
    fireEvent.click(await screen.findByRole("button", { name: /Начать установку/ }));
    const folder = screen.getByLabelText("Папка установки");
    expect(screen.queryByRole("alert")).toBeNull();
    fireEvent.change(folder, { target: { value: "Apps/Zelvorant" } });
    expect(screen.getByRole("alert")).toHaveTextContent(
      "Укажите полный путь к папке: он начинается с «/» или «~/».",
    );
    expect(folder).toHaveAttribute("aria-invalid", "true");
    expect(button("Установить")).toBeDisabled();
    fireEvent.change(folder, { target: { value: "~/Apps/Zelvorant" } });
    expect(screen.queryByRole("alert")).toBeNull();
    expect(button("Установить")).toBeEnabled();
  });

  it("shows a failed install with the core's text; Back keeps the choices, Retry runs again", async () => {
    let attempts = 0;
    const bridge = fakeBridge({
      get_installer_context: () => installContext,
      start_install: () => {
        attempts += 1;
        throw "Failed to create directory '/root/x': Permission denied";
      },
    });
    show(bridge);
    fireEvent.click(await screen.findByRole("button", { name: /Начать установку/ }));
    fireEvent.click(screen.getByLabelText("Создать ярлык на рабочем столе"));
    fireEvent.click(button("Установить"));

    expect(await screen.findByRole("alert")).toHaveTextContent(
      "Failed to create directory '/root/x': Permission denied",
    );
    expect(screen.getByText("Не удалось завершить установку")).toBeInTheDocument();
    expect(screen.queryByText(/%$/)).toBeNull();
    expect(button("Close")).toBeEnabled();

    fireEvent.click(button("Повторить"));
    await waitFor(() => {
      expect(attempts).toBe(2);
    });
    fireEvent.click(await screen.findByRole("button", { name: "Назад" }));
    expect(screen.getByLabelText("Создать ярлык на рабочем столе")).not.toBeChecked();
    expect(screen.getByLabelText("Папка установки")).toHaveValue("/home/u/.local/opt/Zelvorant");
  });

  it("switches every text at once without losing the step, and keeps the placeholder when the core fails", async () => {
    const bridge = fakeBridge({});
    show(bridge);
    fireEvent.click(await screen.findByRole("button", { name: /Начать установку/ }));
    expect(screen.getByLabelText("Папка установки")).toHaveValue(
      "%LOCALAPPDATA%\\Programs\\Zelvorant",
    );
    fireEvent.click(button(/Русский/));
    fireEvent.click(within(screen.getByRole("option", { name: /English/ })).getByRole("button"));
    expect(screen.getByText("Installation Options")).toBeInTheDocument();
    expect(screen.getByTestId("disk-space")).toHaveTextContent("~6 MB");
    // The placeholder stands for Windows: its names stay.
    expect(screen.getByText("Windows x64")).toBeInTheDocument();
    expect(screen.getByLabelText("Add to Start Menu")).toBeInTheDocument();
    expect(screen.getByRole("alert")).toHaveTextContent(
      "Enter the full path of a folder, for example C:\\Apps\\Zelvorant.",
    );
    expect(screen.getByLabelText("Install directory")).toHaveValue(
      "%LOCALAPPDATA%\\Programs\\Zelvorant",
    );
    expect(screen.queryByRole("listbox")).toBeNull();
    fireEvent.click(button(/English/));
    expect(screen.getByRole("listbox")).toBeInTheDocument();
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("listbox")).toBeNull();
  });
});

describe("uninstall flow", () => {
  const uninstallContext: InstallerContext = { ...installContext, mode: "uninstall" };

  it("confirms, follows the uninstall events and reports kept data", async () => {
    const uninstall = deferred<unknown>();
    const bridge = fakeBridge({
      get_installer_context: () => uninstallContext,
      start_uninstall: () => uninstall.promise,
    });
    show(bridge);
    expect(await screen.findByText("Удаление Zelvorant Studio")).toBeInTheDocument();
    expect(screen.getByText("Zelvorant Uninstall")).toBeInTheDocument();
    expect(screen.queryByText("Параметры")).toBeNull();
    fireEvent.click(button(/Удалить/));
    expect(bridge.calls.at(-1)).toEqual({
      name: "start_uninstall",
      args: { options: { install_dir: "/home/u/.local/opt/Zelvorant", remove_user_data: false } },
    });
    expect(screen.getByText("8%")).toBeInTheDocument();
    expect(button("Close")).toBeDisabled();
    act(() => {
      bridge.emit("uninstall-progress", { percent: 56, stage: "removing_shortcuts", detail: "" });
    });
    expect(screen.getByTestId("uninstall-stage")).toHaveTextContent("Удаление ярлыков…");
    await act(async () => {
      uninstall.resolve({
        removed_dir: "/d",
        removed_user_data: false,
        scheduled_self_delete: true,
      });
      await uninstall.promise;
    });
    expect(await screen.findByText("Zelvorant Studio удалён")).toBeInTheDocument();
    expect(
      screen.getByText("Приложение удалено. Ваши локальные чаты и настройки SQLite сохранены."),
    ).toBeInTheDocument();
    expect(screen.getByText("/home/u/.local/share/Zelvorant")).toBeInTheDocument();
  });

  it("shows a failed uninstall in place of the stage, with Close and Retry", async () => {
    const bridge = fakeBridge({
      get_installer_context: () => uninstallContext,
      start_uninstall: () => {
        throw "Cannot remove '/d/Zelvorant.exe'. Please close Zelvorant Studio and try again. (busy)";
      },
    });
    show(bridge);
    fireEvent.click(await screen.findByLabelText(/Удалить локальные чаты и настройки/));
    fireEvent.click(button(/Удалить$/));
    expect(await screen.findByRole("alert")).toHaveTextContent("Cannot remove '/d/Zelvorant.exe'");
    expect(screen.getByText("Ошибка при удалении")).toBeInTheDocument();
    expect(button("Close")).toBeEnabled();
    bridge.handlers.start_uninstall = () => ({
      removed_dir: "/d",
      removed_user_data: true,
      scheduled_self_delete: false,
    });
    fireEvent.click(button("Повторить"));
    expect(
      await screen.findByText("Приложение, ярлыки и все локальные данные полностью удалены."),
    ).toBeInTheDocument();
    expect(bridge.calls.at(-1)?.args).toEqual({
      options: { install_dir: "/home/u/.local/opt/Zelvorant", remove_user_data: true },
    });
  });
});
