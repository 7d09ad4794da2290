// The whole interface booted for a test: the real AppStore and App over the
// in-memory test core, talking to a real gateway double over HTTP.
import { act, render } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach } from "vitest";

import { startGatewayDouble, type GatewayDouble } from "../../../tools/gateway-double.mjs";
import { App } from "../App";
import { removeTestBridge } from "../bridge/testBridge";
import { signInWithPassword } from "../gateway/accountApi";
import { AppStore } from "./appStore";
import {
  installTestCore,
  pointOllamaNowhere,
  settle,
  stateReaches,
  type TestCoreOptions,
} from "./testCore";

export interface TestAccount {
  name: string;
  email: string;
  password: string;
}

export const TEST_ACCOUNT: TestAccount = {
  name: "Анна Петрова",
  email: "anna@example.test",
  password: "secret-1",
};

export interface GatewayForTests {
  /** The double, started before the file's tests and reset before each. */
  readonly double: GatewayDouble;
  /** A token of the account, issued by the double. */
  validToken(): Promise<string>;
  /**
   * Boots the interface to its first screen. Without `kv` in the options it is
   * signed in with a fresh token of the account; with `kv` it boots from those
   * preferences alone.
   */
  bootApp(options?: TestCoreOptions): Promise<{
    core: ReturnType<typeof installTestCore>;
    store: AppStore;
  }>;
}

/**
 * Starts a gateway double for the test file and resets it, the browser storage
 * and the test bridge around every test.
 */
export function gatewayForTests(account: TestAccount = TEST_ACCOUNT): GatewayForTests {
  let gateway: GatewayDouble | null = null;
  beforeAll(async () => {
    gateway = await startGatewayDouble({ sitePort: null });
  });
  afterAll(() => gateway?.close());
  beforeEach(() => {
    double().control({ reset: true, accounts: [account] });
    localStorage.clear();
    pointOllamaNowhere();
  });
  afterEach(() => {
    removeTestBridge();
  });

  function double(): GatewayDouble {
    if (!gateway) throw new Error("the gateway double is started in beforeAll");
    return gateway;
  }

  async function validToken(): Promise<string> {
    return (await signInWithPassword(double().url, account.email, account.password)).token;
  }

  return {
    get double() {
      return double();
    },
    validToken,
    async bootApp(options: TestCoreOptions = {}) {
      const kv = options.kv ?? { gateway_url: double().url, auth_token: await validToken() };
      const core = installTestCore({ ...options, kv });
      const store = new AppStore({ wait: () => Promise.resolve() });
      render(<App store={store} />);
      await act(() => stateReaches(store, (state) => !state.booting));
      await act(() => settle());
      return { core, store };
    },
  };
}
