import { act, fireEvent, render, screen } from "@testing-library/react";
import { useEffect } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";

import type { SettingsTab } from "../../shell/appState";
import { SettingsFrame } from "./SettingsFrame";
import type { BannerKind, SettingsInputs } from "./settingsTypes";
import { BANNER_MS, useBanner } from "./useBanner";

afterEach(() => {
  vi.useRealTimers();
});

function inputs(overrides: Partial<SettingsInputs> = {}): SettingsInputs {
  return {
    initialTab: "appearance",
    onBack: vi.fn(),
    gatewayUrl: "http://127.0.0.1:9",
    refreshGatewayState: vi.fn(() => Promise.resolve()),
    token: null,
    completeSignIn: vi.fn(() => Promise.resolve()),
    completeSignOut: vi.fn(),
    account: null,
    authenticated: true,
    theme: "dark",
    chooseTheme: vi.fn(),
    systemInfo: null,
    ollamaUrl: "http://127.0.0.1:9",
    setOllamaUrl: vi.fn(),
    ollamaOnline: false,
    ollamaModels: [],
    refreshOllamaState: vi.fn(() => Promise.resolve({ online: true, count: 2 })),
    selectLocalModel: vi.fn(),
    ...overrides,
  };
}

describe("settings screen", () => {
  it("lists the tabs in order with their icons and goes back", () => {
    const props = inputs();
    render(<SettingsFrame {...props} />);
    const items = screen.getAllByTestId(/^settings-tab-/);
    expect(items.map((item) => item.textContent)).toEqual([
      "Аккаунт",
      "Лимиты и тариф",
      "Устройства",
      "Локальный Ollama",
      "Свои серверы моделей",
      "Общие и вид",
      "О приложении",
      "Контекст агента",
    ]);
    for (const item of items) expect(item.querySelector("svg")).not.toBeNull();
    expect(screen.getByText("Настройки")).toBeInTheDocument();
    expect(screen.getByTestId("settings-tab-appearance")).toHaveAttribute("aria-current", "page");
    expect(screen.getByTestId("ollama-dot")).toHaveClass("zv-dot--grey");
    fireEvent.click(screen.getByTestId("settings-back"));
    expect(props.onBack).toHaveBeenCalledTimes(1);
  });

  it("opens on the given tab, follows it, and refreshes Ollama on entering its tab", () => {
    const props = inputs({ initialTab: "about", ollamaOnline: true });
    const { rerender } = render(<SettingsFrame {...props} />);
    expect(screen.getByRole("heading")).toHaveTextContent("О приложении");
    expect(screen.getByTestId("ollama-dot")).toHaveClass("zv-dot--green");
    expect(props.refreshOllamaState).not.toHaveBeenCalled();

    fireEvent.click(screen.getByTestId("settings-tab-ollama"));
    expect(screen.getByRole("heading")).toHaveTextContent("Локальный Ollama");
    expect(props.refreshOllamaState).toHaveBeenCalledTimes(1);

    rerender(<SettingsFrame {...props} initialTab={"limits" satisfies SettingsTab} />);
    expect(screen.getByRole("heading")).toHaveTextContent("Лимиты и тариф");
    // Asking for the same tab again brings it back after the user moved away.
    fireEvent.click(screen.getByTestId("settings-tab-account"));
    rerender(<SettingsFrame {...props} initialTab="limits" tabRequest={2} />);
    expect(screen.getByRole("heading")).toHaveTextContent("Лимиты и тариф");
  });

  it("the appearance tab offers the language and both palettes", () => {
    const props = inputs({ theme: "light" });
    render(<SettingsFrame {...props} />);
    expect(screen.getByRole("heading")).toHaveTextContent("Общие и вид");
    expect(
      screen.getByText("Язык интерфейса и фирменные цветовые палитры Zelvorant."),
    ).toBeInTheDocument();
    expect(
      screen.getByText("Интерфейс обновится мгновенно без перезапуска приложения."),
    ).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Язык интерфейса" })).toBeInTheDocument();

    const dark = screen.getByTestId("palette-dark");
    const light = screen.getByTestId("palette-light");
    expect(dark).toHaveTextContent("Warm CharcoalУгольТёплая тёмная палитра для комфортной работы");
    expect(light).toHaveTextContent("Warm PaperБумагаРедакционная светлая тема для дневной работы");
    expect(light).toHaveClass("zv-palette--active");
    expect(dark).not.toHaveClass("zv-palette--active");
    fireEvent.click(dark);
    fireEvent.click(light);
    expect(props.chooseTheme).toHaveBeenNthCalledWith(1, "dark");
    expect(props.chooseTheme).toHaveBeenNthCalledWith(2, "light");
  });
});

describe("settings banner", () => {
  let show: (kind: BannerKind, text: string) => void = () => undefined;
  function Probe() {
    const [message, setMessage] = useBanner();
    useEffect(() => {
      show = setMessage;
    }, [setMessage]);
    return <output data-kind={message?.kind}>{message?.text ?? ""}</output>;
  }

  it("replaces the shown message, and each message's own timer clears the banner", () => {
    vi.useFakeTimers();
    render(<Probe />);
    const banner = screen.getByRole("status");
    act(() => {
      show("ok", "first");
    });
    act(() => {
      vi.advanceTimersByTime(3000);
      show("err", "second");
    });
    expect(banner).toHaveTextContent("second");
    expect(banner).toHaveAttribute("data-kind", "err");
    // The first message's timer ends 4.5 s after it was set, taking the newer one with it.
    act(() => {
      vi.advanceTimersByTime(BANNER_MS - 3000);
    });
    expect(banner).toHaveTextContent("");
    // Likewise the second message's timer (set at 3 s) ends a third one shown at 4.5 s.
    act(() => {
      show("ok", "third");
      vi.advanceTimersByTime(2999);
    });
    expect(banner).toHaveTextContent("third");
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(banner).toHaveTextContent("");
  });
});
