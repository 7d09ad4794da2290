// What the turn tests share: a gateway double and an Ollama double for the
// whole file, a signed-in account reset before each test, and a store booted
// against both with one remembered project.
import { afterAll, afterEach, beforeAll, beforeEach } from "vitest";

import { startGatewayDouble, type GatewayDouble } from "../../../tools/gateway-double.mjs";
import { startOllamaDouble, type OllamaDouble } from "../../../tools/ollama-double.mjs";
import { removeTestBridge } from "../bridge/testBridge";
import { signInWithPassword } from "../gateway/accountApi";
import { AppStore } from "./appStore";
import { activeSession, type ChatSession } from "./sessions";
import { installTestCore, project, stateReaches, type TestCoreOptions } from "./testCore";

export const ACCOUNT = { name: "Анна", email: "anna@example.test", password: "secret-1" };

export interface TurnDoubles {
  readonly gateway: GatewayDouble;
  readonly ollama: OllamaDouble;
  /** The signed-in account's token for this test. */
  readonly token: string;
  /** A booted, signed-in store with Ollama online; the boot's core calls are forgotten. */
  booted(options?: TestCoreOptions): Promise<{
    core: ReturnType<typeof installTestCore>;
    store: AppStore;
  }>;
}

/** Registers the file's hooks; `installed` are the models the Ollama double has. */
export function turnDoubles({ installed }: { installed: string[] }): TurnDoubles {
  let gateway: GatewayDouble | undefined;
  let ollama: OllamaDouble | undefined;
  let token = "";
  const stops: (() => void)[] = [];
  const doubles = {
    get gateway() {
      if (!gateway) throw new Error("the gateway double starts before the tests");
      return gateway;
    },
    get token() {
      return token;
    },
    get ollama() {
      if (!ollama) throw new Error("the Ollama double starts before the tests");
      return ollama;
    },
    async booted(options: TestCoreOptions = {}) {
      const core = installTestCore({
        kv: { gateway_url: doubles.gateway.url, auth_token: token },
        projects: [project("/work/app", "app", { stack: "React" })],
        ...options,
      });
      const store = new AppStore({ wait: () => Promise.resolve() });
      stops.push(store.start());
      await stateReaches(store, (state) => !state.booting && state.authenticated);
      await stateReaches(store, (state) => state.ollamaOnline);
      core.calls.length = 0;
      return { core, store };
    },
  };

  beforeAll(async () => {
    [gateway, ollama] = await Promise.all([
      startGatewayDouble({ sitePort: null }),
      startOllamaDouble(),
    ]);
  });
  afterAll(() => Promise.all([gateway?.close(), ollama?.close()]));
  beforeEach(async () => {
    doubles.gateway.control({ reset: true, accounts: [ACCOUNT], chatDelayMs: 0 });
    doubles.ollama.control({ reset: true, chatDelayMs: 0, installed });
    token = (await signInWithPassword(doubles.gateway.url, ACCOUNT.email, ACCOUNT.password)).token;
    localStorage.clear();
    localStorage.setItem("zv_ollama_url", doubles.ollama.url);
  });
  afterEach(() => {
    for (const stop of stops.splice(0)) stop();
    removeTestBridge();
  });
  return doubles;
}

export function currentSession(store: AppStore): ChatSession {
  const session = activeSession(store.getState().sessions, store.getState().activeSessionId);
  if (!session) throw new Error("no active session");
  return session;
}

export async function send(store: AppStore, text: string): Promise<void> {
  store.setDraft(text);
  await store.sendTurn();
}

/** The bodies of the chat requests a double received, oldest first. */
export function chatBodies(double: GatewayDouble | OllamaDouble) {
  return double
    .requests()
    .filter((request) => request.path === "/v1/chat/completions")
    .map(
      (request) =>
        JSON.parse(request.body) as {
          model: string;
          messages: { role: string; content: string }[];
        },
    );
}
