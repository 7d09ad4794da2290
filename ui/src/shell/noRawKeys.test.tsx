import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { startGatewayDouble, type GatewayDouble } from "../../../tools/gateway-double.mjs";
import { signInWithPassword } from "../gateway/accountApi";
import { App } from "../App";
import { LOCALES, LOCALE_TABLE, setLocale } from "../i18n";
import { AppStore } from "./appStore";
import { installTestCore, pointOllamaNowhere, settle, stateReaches } from "./testCore";

const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };
const KEYS = Object.keys(LOCALE_TABLE.ru);
let gateway: GatewayDouble;

beforeAll(async () => {
  gateway = await startGatewayDouble({ sitePort: null });
  gateway.control({ reset: true, accounts: [ACCOUNT] });
});
afterAll(() => gateway.close());

/** Every text a user can see or hear on the page: content, tooltips, labels, placeholders. */
function visibleTexts(): string {
  const parts = [document.body.textContent];
  for (const element of document.body.querySelectorAll("*")) {
    for (const attribute of ["title", "aria-label", "placeholder", "alt"]) {
      const value = element.getAttribute(attribute);
      if (value) parts.push(value);
    }
  }
  return parts.join("\n");
}

function rawKeysShown(): string[] {
  const texts = visibleTexts();
  return KEYS.filter((key) => texts.includes(key));
}

describe("every screen built so far, in every language", () => {
  it("shows no raw text key", async () => {
    localStorage.clear();
    pointOllamaNowhere();
    const { token } = await signInWithPassword(gateway.url, ACCOUNT.email, ACCOUNT.password);
    installTestCore({ kv: { gateway_url: gateway.url, auth_token: token } });
    const store = new AppStore();
    render(<App store={store} />);
    await act(() => stateReaches(store, (state) => !state.booting && state.authenticated));
    await act(() => settle());

    const visits: [string, () => void][] = [
      [
        "start screen",
        () => {
          store.showScreen("home");
        },
      ],
      [
        "deck",
        () => {
          store.showWorkspace("vibe");
        },
      ],
      [
        "ide",
        () => {
          store.showWorkspace("ide");
        },
      ],
      ...(["account", "limits", "devices", "ollama", "appearance", "about"] as const).map(
        (tab): [string, () => void] => [
          `settings ${tab}`,
          () => {
            store.openSettings(tab);
          },
        ],
      ),
    ];
    for (const { code } of LOCALES) {
      act(() => {
        setLocale(code);
      });
      for (const [name, visit] of visits) {
        act(visit);
        expect(rawKeysShown(), `${code}: ${name}`).toEqual([]);
      }
      act(() => {
        store.openSettings("appearance");
      });
      fireEvent.click(
        screen.getByRole("button", { name: LOCALE_TABLE[code]["settings.appearance.language"] }),
      );
      expect(rawKeysShown(), `${code}: language list`).toEqual([]);
      fireEvent.keyDown(document, { key: "Escape" });
    }

    act(() => {
      store.completeSignOut();
    });
    for (const { code } of LOCALES) {
      act(() => {
        setLocale(code);
      });
      expect(screen.getByTestId("signin-screen")).toBeInTheDocument();
      expect(rawKeysShown(), `${code}: sign-in screen`).toEqual([]);
    }
  }, 30_000); // nine screens in five languages take a while on a busy machine
});
