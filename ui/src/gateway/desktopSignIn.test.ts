// @vitest-environment node
// The browser sign-in as the studio's core performs it against the site and
// gateway doubles: the desktop page, the loopback redirect and the code exchange.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { startGatewayDouble, type GatewayDouble } from "../../../tools/gateway-double.mjs";
import { fetchAccount } from "./accountApi";

const ACCOUNT = { name: "Олег", email: "oleg@example.test", password: "pass-1234" };
let gateway: GatewayDouble;

beforeAll(async () => {
  gateway = await startGatewayDouble({ sitePort: 0 });
});
afterAll(() => gateway.close());
beforeEach(() => {
  gateway.control({ reset: true, accounts: [ACCOUNT] });
});

function base64url(bytes: Uint8Array): string {
  let binary = "";
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

async function pkce(): Promise<{ verifier: string; challenge: string }> {
  const verifier = base64url(crypto.getRandomValues(new Uint8Array(32)));
  const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(verifier));
  return { verifier, challenge: base64url(new Uint8Array(digest)) };
}

async function submitForm(fields: Record<string, string>): Promise<Response> {
  return fetch(`${gateway.siteUrl}/auth/desktop`, {
    method: "POST",
    headers: { "Content-Type": "application/x-www-form-urlencoded" },
    body: new URLSearchParams(fields).toString(),
    redirect: "manual",
  });
}

async function exchange(code: string, verifier: string): Promise<Response> {
  return fetch(`${gateway.url}/v1/auth/desktop-exchange`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ code, code_verifier: verifier }),
  });
}

describe("browser sign-in through the doubles", () => {
  it("redirects to the loopback callback with a code that the verifier exchanges once", async () => {
    const { verifier, challenge } = await pkce();
    const query = `mode=login&port=49152&state=st-1&code_challenge=${challenge}&device=%D0%9F%D0%9A%20lab`;
    const page = await fetch(`${gateway.siteUrl}/auth/desktop?${query}`);
    expect(page.status).toBe(200);
    expect(await page.text()).toContain("Устройство: ПК lab");

    const wrong = await submitForm({
      mode: "login",
      port: "49152",
      state: "st-1",
      code_challenge: challenge,
      email: ACCOUNT.email,
      password: "nope",
    });
    expect(await wrong.text()).toContain("Неверный e-mail или пароль");

    const answer = await submitForm({
      mode: "login",
      port: "49152",
      state: "st-1",
      code_challenge: challenge,
      device: "ПК lab",
      email: ACCOUNT.email,
      password: ACCOUNT.password,
    });
    expect(answer.status).toBe(302);
    const location = new URL(answer.headers.get("location") ?? "");
    expect(`${location.origin}${location.pathname}`).toBe("http://127.0.0.1:49152/callback");
    expect(location.searchParams.get("state")).toBe("st-1");
    const code = location.searchParams.get("code") ?? "";

    const accepted = await exchange(code, verifier);
    expect(accepted.status).toBe(200);
    const body = (await accepted.json()) as { token: string; user: { name: string } };
    expect(body.user.name).toBe("Олег");
    const account = await fetchAccount(gateway.url, body.token);
    expect(account.account?.ide_connections.map((device) => device.app_name)).toEqual(["ПК lab"]);

    expect((await exchange(code, verifier)).status).toBe(400);
  });

  it("refuses a verifier that does not match and spends the code", async () => {
    const { verifier, challenge } = await pkce();
    gateway.control({ autoSignIn: ACCOUNT.email });
    const answer = await fetch(
      `${gateway.siteUrl}/auth/desktop?mode=login&port=5000&state=s&code_challenge=${challenge}&device=x`,
      { redirect: "manual" },
    );
    const code = new URL(answer.headers.get("location") ?? "").searchParams.get("code") ?? "";
    expect((await exchange(code, `${verifier}x`)).status).toBe(400);
    expect((await exchange(code, verifier)).status).toBe(400);
  });

  it("registers from the desktop page in the register mode", async () => {
    const { challenge } = await pkce();
    const answer = await submitForm({
      mode: "register",
      port: "5000",
      state: "s",
      code_challenge: challenge,
      name: "Ира",
      email: "ira@example.test",
      password: "longer-pass",
    });
    expect(answer.status).toBe(302);
  });

  it.each([
    ["a missing port", "mode=login&state=s&code_challenge=" + "a".repeat(43)],
    ["a port out of range", "mode=login&port=70000&state=s&code_challenge=" + "a".repeat(43)],
    ["a short challenge", "mode=login&port=5000&state=s&code_challenge=abc"],
    ["no state", "mode=login&port=5000&code_challenge=" + "a".repeat(43)],
  ])("refuses %s", async (_name, query) => {
    expect((await fetch(`${gateway.siteUrl}/auth/desktop?${query}`)).status).toBe(400);
  });
});
