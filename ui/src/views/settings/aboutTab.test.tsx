import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";

import { startGatewayDouble, type GatewayDouble } from "../../../../tools/gateway-double.mjs";
import { App } from "../../App";
import { removeTestBridge } from "../../bridge/testBridge";
import { signInWithPassword } from "../../gateway/accountApi";
import { AppStore } from "../../shell/appStore";
import { installTestCore, pointOllamaNowhere, settle, stateReaches } from "../../shell/testCore";
import { platformLabel } from "./aboutLinks";

const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };
let gateway: GatewayDouble;

beforeAll(async () => {
  gateway = await startGatewayDouble({ sitePort: null });
  gateway.control({ reset: true, accounts: [ACCOUNT] });
});
afterAll(() => gateway.close());
afterEach(() => {
  removeTestBridge();
});

async function openAbout() {
  localStorage.clear();
  pointOllamaNowhere();
  const { token } = await signInWithPassword(gateway.url, ACCOUNT.email, ACCOUNT.password);
  const core = installTestCore({ kv: { gateway_url: gateway.url, auth_token: token } });
  const store = new AppStore({ wait: () => Promise.resolve() });
  render(<App store={store} />);
  await act(() => stateReaches(store, (state) => !state.booting && state.authenticated));
  act(() => {
    store.openSettings("about");
  });
  return { core };
}

describe("about tab", () => {
  it.each([
    ["windows", "Windows x64"],
    ["macos", "macOS"],
    ["linux", "Linux x64"],
    ["freebsd", "Windows x64"],
    ["", "Windows x64"],
    [undefined, "Windows x64"],
  ])("names the platform %j as %j", (os, label) => {
    expect(platformLabel(os)).toBe(label);
  });

  it("shows the product and version line, and opens each page with the system", async () => {
    const { core } = await openAbout();
    expect(screen.getByText("Zelvorant Studio")).toBeInTheDocument();
    expect(screen.getByTestId("about-version")).toHaveTextContent(
      "v1.0.0 · Linux x64 · Единый AI-пульт и встроенная IDE",
    );
    expect(
      screen.getByText("Облачные флагманы и локальные модели Ollama в одном приложении."),
    ).toBeInTheDocument();
    expect(screen.getByText("Ссылки и сообщество")).toBeInTheDocument();

    const cards = screen.getAllByTestId(/^about-link-/);
    expect(cards.map((card) => card.textContent)).toEqual([
      "Сайт Zelvorantzelvorant.devОбновления, документация и тарифы",
      "Telegram-каналt.me/zelvorantРелизы новых моделей и новости продукта",
      "Telegram-чатt.me/zelvorant_chatСообщество разработчиков и быстрая поддержка",
    ]);
    for (const card of cards) fireEvent.click(card);
    await act(() => settle());
    expect(core.bridge.openUrl.mock.calls.map(([url]) => url)).toEqual([
      "https://zelvorant.dev",
      "https://t.me/zelvorant",
      "https://t.me/zelvorant_chat",
    ]);

    // Outside the native shell a card opens a new browser tab.
    removeTestBridge();
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    fireEvent.click(screen.getByTestId("about-link-tg-chat"));
    await act(() => settle());
    expect(open).toHaveBeenCalledExactlyOnceWith(
      "https://t.me/zelvorant_chat",
      "_blank",
      "noopener,noreferrer",
    );
  });
});
