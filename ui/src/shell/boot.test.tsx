import { act, render, screen } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { startGatewayDouble, type GatewayDouble } from "../../../tools/gateway-double.mjs";
import { removeTestBridge } from "../bridge/testBridge";
import { fetchAccount, signInWithPassword } from "../gateway/accountApi";
import { cloudUnavailableReason } from "../models/cloudAvailability";
import { App } from "../App";
import { AppStore, BOOT_MINIMUM_MS, GATEWAY_REFRESH_MS } from "./appStore";
import { accountFromCache } from "./store/gateway";
import {
  installTestCore,
  pointOllamaNowhere,
  project,
  settle,
  stateReaches,
  storedSession,
  TEST_SYSTEM_INFO,
} from "./testCore";

const ACCOUNT = { name: "Анна Петрова", email: "anna@example.test", password: "secret-1" };
let gateway: GatewayDouble;

beforeAll(async () => {
  gateway = await startGatewayDouble({ sitePort: null });
});
afterAll(() => gateway.close());
beforeEach(() => {
  gateway.control({ reset: true, accounts: [ACCOUNT] });
  localStorage.clear();
  pointOllamaNowhere();
});
afterEach(() => {
  vi.useRealTimers();
  removeTestBridge();
  document.documentElement.removeAttribute("data-theme");
  document.documentElement.removeAttribute("data-paint");
});

async function validToken(): Promise<string> {
  return (await signInWithPassword(gateway.url, ACCOUNT.email, ACCOUNT.password)).token;
}

function booted(store: AppStore) {
  return stateReaches(store, (state) => !state.booting);
}

describe("boot", () => {
  it("confirms a stored token and shows the shell with the account", async () => {
    const token = await validToken();
    const core = installTestCore({ kv: { gateway_url: gateway.url, auth_token: ` ${token} ` } });
    const store = new AppStore();
    render(<App store={store} />);
    expect(screen.getByTestId("splash")).toBeInTheDocument();
    const state = await booted(store);
    expect(state).toMatchObject({
      authenticated: true,
      gatewayOnline: true,
      token,
      systemInfo: TEST_SYSTEM_INFO,
    });
    expect(state.account?.name).toBe(ACCOUNT.name);
    await act(() => settle());
    expect(screen.getByTestId("titlebar")).toBeInTheDocument();
    expect(screen.queryByTestId("signin-screen")).toBeNull();
    // The gateway's model list is kept for the next start.
    expect(JSON.parse(core.kv["cached_models"] ?? "[]")).toEqual(
      JSON.parse(JSON.stringify(state.baseModels)),
    );
  });

  it("tells the stylesheets whether frames are drawn in software, from whether the machine has a GPU", async () => {
    for (const [gpu, paint] of [
      [true, "gpu"],
      [false, "software"],
    ] as const) {
      installTestCore({ gpu });
      const store = new AppStore();
      const view = render(<App store={store} />);
      await act(() => booted(store));
      expect(document.documentElement.dataset["paint"], String(gpu)).toBe(paint);
      view.unmount();
      removeTestBridge();
    }
  });

  it("forgets a stored token that the gateway answers with 401 and shows the sign-in screen", async () => {
    const core = installTestCore({ kv: { gateway_url: gateway.url, auth_token: "expired-token" } });
    const store = new AppStore();
    render(<App store={store} />);
    const state = await act(() => booted(store));
    expect(state.authenticated).toBe(false);
    expect(state.token).toBeNull();
    expect(core.kv["auth_token"]).toBe("");
    await act(() => settle());
    expect(screen.getByTestId("signin-screen")).toBeInTheDocument();
    expect(screen.queryByTestId("titlebar")).toBeNull();
  });

  it("with the gateway down at boot opens the shell with the remembered account until the 30-second refresh finds it back", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const token = await validToken();
    const remembered = {
      ...(await fetchAccount(gateway.url, token)).account,
      plan: "Старый тариф",
    };
    const core = installTestCore({
      kv: {
        gateway_url: gateway.url,
        auth_token: token,
        cached_account: JSON.stringify(remembered),
      },
    });
    gateway.control({ answers: [{ path: "/health", status: 503, body: "down" }] });
    const store = new AppStore();
    render(<App store={store} />);
    const state = await act(() => booted(store));
    expect(state).toMatchObject({
      gatewayOnline: false,
      authenticated: true,
      accountStale: true,
      token,
    });
    expect(state.account?.plan).toBe("Старый тариф");
    expect(cloudUnavailableReason(state)).toBe("models.cloudOffline");
    await act(() => settle());
    expect(screen.getByTestId("titlebar")).toBeInTheDocument();
    expect(screen.queryByTestId("signin-screen")).toBeNull();

    vi.advanceTimersByTime(GATEWAY_REFRESH_MS - 1);
    await settle(50);
    expect(store.getState().accountStale).toBe(true);
    vi.advanceTimersByTime(1);
    const online = await act(() => stateReaches(store, (s) => !s.accountStale));
    expect(online).toMatchObject({ gatewayOnline: true, authenticated: true });
    expect(online.account?.plan).not.toBe("Старый тариф");
    expect(cloudUnavailableReason(online)).toBeNull();
    // Nobody touched the stored token meanwhile; the current account is remembered.
    expect(core.kv["auth_token"]).toBe(token);
    expect(accountFromCache(core.kv["cached_account"])).toEqual(online.account);
  });

  it("keeps a signed-in user in the shell when the gateway drops, and marks the account as not current", async () => {
    const token = await validToken();
    installTestCore({ kv: { gateway_url: gateway.url, auth_token: token } });
    const store = new AppStore();
    render(<App store={store} />);
    const first = await act(() => booted(store));
    expect(first).toMatchObject({ authenticated: true, accountStale: false });
    gateway.control({ answers: [{ path: "/health", status: 503, body: "down" }] });
    await act(() => store.refreshGatewayState());
    expect(store.getState()).toMatchObject({
      gatewayOnline: false,
      authenticated: true,
      accountStale: true,
      token,
    });
    expect(store.getState().account?.name).toBe(ACCOUNT.name);
    await act(() => settle());
    expect(screen.getByTestId("titlebar")).toBeInTheDocument();
  });

  it("works without an account once chosen, remembers it, and forgets it at sign-in", async () => {
    const core = installTestCore({ kv: { gateway_url: gateway.url } });
    const first = new AppStore();
    const { unmount } = render(<App store={first} />);
    await act(() => booted(first));
    await act(() => settle());
    expect(screen.getByTestId("signin-screen")).toBeInTheDocument();
    act(() => {
      screen.getByTestId("signin-continue-local").click();
    });
    expect(first.getState()).toMatchObject({ localMode: true, authenticated: false });
    expect(cloudUnavailableReason(first.getState())).toBe("models.cloudSignedOut");
    expect(screen.getByTestId("titlebar")).toBeInTheDocument();
    expect(core.kv["local_mode"]).toBe("1");
    unmount();

    // The next start opens the shell at once.
    const second = new AppStore();
    render(<App store={second} />);
    await act(() => booted(second));
    await act(() => settle());
    expect(second.getState().localMode).toBe(true);
    expect(screen.getByTestId("titlebar")).toBeInTheDocument();

    const token = await validToken();
    await act(() => second.completeSignIn(token));
    expect(second.getState()).toMatchObject({ localMode: false, authenticated: true });
    expect(core.kv["local_mode"]).toBe("");
  });

  it("ignores a stored theme of the wrong case and applies an exact one", async () => {
    installTestCore({ kv: { theme: "Light", gateway_url: gateway.url } });
    const store = new AppStore();
    render(<App store={store} />);
    expect((await act(() => booted(store))).theme).toBe("dark");
    expect(document.documentElement.dataset["theme"]).toBe("dark");

    removeTestBridge();
    installTestCore({ kv: { theme: "light", gateway_url: gateway.url } });
    const second = new AppStore();
    const unmount = second.start();
    expect((await booted(second)).theme).toBe("light");
    unmount();
  });

  it("summarises only the first six of seven projects and writes the updates back", async () => {
    const projects = Array.from({ length: 7 }, (_, i) =>
      project(`/work/p${i}`, `p${i}`, { stack: "old", git_branch: "old", file_count: 1 }),
    );
    const summaries = Object.fromEntries(
      projects.map((p, i) => [
        p.path,
        { stack: `Stack ${i}`, git_branch: `b${i}`, file_count: 10 + i },
      ]),
    );
    const core = installTestCore({
      kv: { gateway_url: gateway.url },
      projects,
      sessions: [storedSession("s1"), storedSession("s2", { freedom: "full", pinned: true })],
      summaries,
    });
    const store = new AppStore();
    const stop = store.start();
    await booted(store);
    await stateReaches(
      store,
      (s) => s.projects[5]?.stack === "Stack 5" && s.projects[0]?.stack === "Stack 0",
    );
    await settle();
    const state = store.getState();

    expect(core.callsOf("get_project_summary").map((c) => c.args["path"])).toEqual(
      projects.slice(0, 6).map((p) => p.path),
    );
    expect(state.projects[6]).toMatchObject({ stack: "old", gitBranch: "old", fileCount: 1 });
    expect(state.activeProject).toEqual(state.projects[0]);
    expect(state.activeProject).toMatchObject({ stack: "Stack 0", gitBranch: "b0", fileCount: 10 });
    const upserts = core.callsOf("local_upsert_project").map((c) => c.args["project"]);
    expect(upserts).toHaveLength(6);
    expect(upserts).toContainEqual(expect.objectContaining({ path: "/work/p3", stack: "Stack 3" }));

    // A fresh unsaved session for the active project comes first, then the stored ones.
    expect(state.sessions.map((s) => [s.persisted, s.projectPath])).toEqual([
      [false, "/work/p0"],
      [true, null],
      [true, null],
    ]);
    expect(state.activeSessionId).toBe(state.sessions[0]?.id);
    // The store lists pinned sessions first.
    expect(state.sessions.slice(1).map((session) => session.id)).toEqual(["s2", "s1"]);
    expect(state.sessions[1]).toMatchObject({
      freedom: "auto",
      pinned: true,
      messagesLoaded: false,
    });
    stop();
  });

  it("never ends before the minimum duration, even when every call answers at once", async () => {
    installTestCore({ kv: { gateway_url: gateway.url } });
    const store = new AppStore();
    const started = performance.now();
    const stop = store.start();
    await booted(store);
    expect(performance.now() - started).toBeGreaterThanOrEqual(BOOT_MINIMUM_MS - 1);
    stop();
  });

  it("waits for the minimum as well as for the gateway", async () => {
    installTestCore({ kv: { gateway_url: gateway.url } });
    let release: () => void = () => undefined;
    const waited: number[] = [];
    const store = new AppStore({
      wait: (ms) => {
        waited.push(ms);
        return new Promise<void>((resolve) => {
          release = resolve;
        });
      },
    });
    const stop = store.start();
    await stateReaches(store, (s) => s.gatewayOnline);
    await settle(50);
    expect(waited).toEqual([BOOT_MINIMUM_MS]);
    expect(store.getState().booting).toBe(true);
    release();
    await booted(store);
    stop();
  });

  it("outside the native shell reads the preferences from the browser storage", async () => {
    const token = await validToken();
    localStorage.setItem("zv_theme", "light");
    localStorage.setItem("zv_gateway_url", gateway.url);
    localStorage.setItem("zv_auth_token", `  ${token}\n`);
    const store = new AppStore();
    const stop = store.start();
    const state = await booted(store);
    expect(state).toMatchObject({
      theme: "light",
      gatewayUrl: gateway.url,
      token,
      authenticated: true,
    });
    expect(state.projects).toEqual([]);
    expect(state.systemInfo).toMatchObject({ hostname: "Workstation" });
    // Outside the shell the cached model list goes to the browser storage.
    expect(localStorage.getItem("zv_cached_models")).toContain('"id":"auto"');
    stop();
  });

  it("treats a failing bootstrap like a plain browser and keeps nothing of a torn-down boot", async () => {
    installTestCore({ failing: ["local_bootstrap"], kv: { gateway_url: gateway.url } });
    localStorage.setItem("zv_gateway_url", gateway.url);
    const store = new AppStore();
    const stop = store.start();
    stop();
    await settle(BOOT_MINIMUM_MS + 100);
    expect(store.getState().booting).toBe(true);

    const again = new AppStore();
    const stopAgain = again.start();
    const state = await booted(again);
    expect(state.gatewayUrl).toBe(gateway.url);
    expect(state.gatewayOnline).toBe(true);
    stopAgain();
  });
});

describe("sign-in and sign-out", () => {
  it("completeSignIn adopts the token, shows home and greets by name; completeSignOut forgets it", async () => {
    const core = installTestCore({ kv: { gateway_url: gateway.url } });
    const store = new AppStore();
    render(<App store={store} />);
    await act(() => booted(store));
    await act(() => settle());
    expect(screen.getByTestId("signin-screen")).toBeInTheDocument();

    const token = await validToken();
    await act(() => store.completeSignIn(token, "Анна"));
    expect(store.getState()).toMatchObject({ authenticated: true, screen: "home", token });
    expect(store.getState().account?.email).toBe(ACCOUNT.email);
    expect(core.kv["auth_token"]).toBe(token);
    expect(screen.getByTestId("notice")).toHaveTextContent("Вы вошли как Анна");
    expect(screen.getByTestId("titlebar")).toBeInTheDocument();

    act(() => {
      store.completeSignOut();
    });
    expect(store.getState()).toMatchObject({ authenticated: false, token: null, account: null });
    expect(core.kv["auth_token"]).toBe("");
    expect(screen.getByTestId("signin-screen")).toBeInTheDocument();
    expect(screen.getByTestId("notice")).toHaveTextContent("Вы вышли из аккаунта");
  });

  it("a refresh answer about a replaced token does not sign the new one out", async () => {
    installTestCore({ kv: { gateway_url: gateway.url } });
    const store = new AppStore();
    const stop = store.start();
    await booted(store);
    gateway.control({ answers: [{ path: "/v1/auth/me", status: 401, delayMs: 300, json: {} }] });
    const stale = store.refreshGatewayState(gateway.url, "old-token");
    const token = await validToken();
    await store.completeSignIn(token);
    await stale;
    expect(store.getState()).toMatchObject({ token, authenticated: true });
    stop();
  });
});
