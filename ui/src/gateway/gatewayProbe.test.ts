// @vitest-environment node
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";

import { startGatewayDouble, type GatewayDouble } from "../../../tools/gateway-double.mjs";
import { checkedGatewayAddress, probeGatewayHealth, PROBE_DETAIL_CHARS } from "./gatewayProbe";
import { CLOSED_PORT_URL } from "./testChunks";

let gateway: GatewayDouble;
beforeAll(async () => {
  gateway = await startGatewayDouble({ sitePort: null });
});
afterAll(() => gateway.close());
beforeEach(() => {
  gateway.control({ reset: true });
});

describe("checkedGatewayAddress", () => {
  it.each([
    [" http://127.0.0.1:8787/ ", "http://127.0.0.1:8787"],
    ["HTTPS://gw.example.org//", "HTTPS://gw.example.org"],
    ["http://[::1]:9000/base/", "http://[::1]:9000/base"],
    ["gw.example.org", null],
    ["ftp://gw.example.org", null],
    ["http://", null],
    ["http://user:secret@gw.example.org", null],
    ["http://gw example.org", null],
    ["http://gw.example.org:99999", null],
  ])("%s gives %s", (text, address) => {
    expect(checkedGatewayAddress(text)).toBe(address);
  });
});

describe("probeGatewayHealth", () => {
  it("shows what a healthy gateway answers", async () => {
    const probe = await probeGatewayHealth(gateway.url);
    expect(probe.ok).toBe(true);
    expect(probe.status).toBe(200);
  });

  it("shows a failing answer with its status and a bounded piece of its body", async () => {
    gateway.control({
      answers: [{ path: "/health", status: 503, body: `down ${"x".repeat(500)}` }],
    });
    const probe = await probeGatewayHealth(gateway.url);
    expect(probe).toMatchObject({ ok: false, status: 503 });
    expect(probe.detail.startsWith("down x")).toBe(true);
    expect(probe.detail.length).toBe(PROBE_DETAIL_CHARS);
  });

  it("says why when nothing answers", async () => {
    const probe = await probeGatewayHealth(CLOSED_PORT_URL);
    expect(probe).toMatchObject({ ok: false, status: null });
    expect(probe.detail).not.toBe("");
  });
});
