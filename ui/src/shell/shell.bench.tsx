// Cost of what the shell does beyond the boot's fixed minimum, and of a
// language switch, in jsdom with the gateway double answering over HTTP:
// - boot with 50 stored projects and 100 stored sessions, the minimum wait
//   taken out, until the title bar is rendered (what remains after 920 ms);
// - setLocale until the title bar shows the new language.
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterAll, bench, describe } from "vitest";

import { startGatewayDouble } from "../../../tools/gateway-double.mjs";
import { signInWithPassword } from "../gateway/accountApi";
import { App } from "../App";
import { setLocale } from "../i18n";
import { AppStore } from "./appStore";
import {
  installTestCore,
  pointOllamaNowhere,
  project,
  stateReaches,
  storedSession,
} from "./testCore";

const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };
const gateway = await startGatewayDouble({ sitePort: null, accounts: [ACCOUNT] });
const { token } = await signInWithPassword(gateway.url, ACCOUNT.email, ACCOUNT.password);
afterAll(() => gateway.close());

pointOllamaNowhere();
installTestCore({
  kv: { gateway_url: gateway.url, auth_token: token },
  projects: Array.from({ length: 50 }, (_, i) => project(`/work/p${i}`, `p${i}`)),
  sessions: Array.from({ length: 100 }, (_, i) => storedSession(`s${i}`)),
  summaries: Object.fromEntries(
    Array.from({ length: 50 }, (_, i) => [
      `/work/p${i}`,
      { stack: "TS", git_branch: "main", file_count: i },
    ]),
  ),
});

describe("shell", () => {
  bench(
    "boot beyond the minimum: 50 projects, 100 sessions, to the title bar",
    async () => {
      const store = new AppStore({ wait: () => Promise.resolve() });
      render(<App store={store} />);
      await act(() => stateReaches(store, (state) => !state.booting && state.authenticated));
      screen.getByTestId("titlebar");
      cleanup();
    },
    { iterations: 20, time: 0 },
  );

  let bar: { store: AppStore; flip: boolean } | null = null;
  bench(
    "language switch to the title bar's new texts",
    () => {
      if (bar === null) throw new Error("not set up");
      bar.flip = !bar.flip;
      const expected = bar.flip ? "Pult" : "Deck";
      act(() => {
        setLocale(bar?.flip ? "de" : "en");
      });
      if (screen.getByTestId("mode-deck").textContent !== expected) throw new Error("not switched");
    },
    {
      iterations: 200,
      time: 0,
      setup: async () => {
        const store = new AppStore({ wait: () => Promise.resolve() });
        render(<App store={store} />);
        await act(() => stateReaches(store, (state) => !state.booting && state.authenticated));
        bar = { store, flip: false };
      },
      teardown: () => {
        cleanup();
      },
    },
  );
});
