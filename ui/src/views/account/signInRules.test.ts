import { describe, expect, it } from "vitest";

import type { SystemInfo } from "../../bridge";
import { DEFAULT_GATEWAY_URL } from "../../gateway/gatewayUrl";
import { backgroundTiles } from "./backgroundTiles";
import { dialogPairingIdentity, screenPairingIdentity } from "./deviceIdentity";
import { errorText } from "./errorText";
import { logoPulseSeconds } from "./KeyCapLogo";
import { canSubmit, EMPTY_FIELDS, slideFrom, type SignInTab } from "./signInForm";
import { EXAMPLE_EMAIL, signInSiteUrl, siteDomain } from "./siteAddress";

const info = (os: string, hostname: string): SystemInfo => ({
  os,
  arch: "x86_64",
  username: "u",
  hostname,
  home_dir: "/home/u",
});

describe("site address of the browser sign-in", () => {
  it.each([
    ["http://localhost:8787", "http://127.0.0.1:3000"],
    ["  http://127.0.0.1:8787/// ", "http://127.0.0.1:3000"],
    ["https://gw.example.test", DEFAULT_GATEWAY_URL],
    ["", DEFAULT_GATEWAY_URL],
  ])("%j signs in at %j", (gateway, site) => {
    expect(signInSiteUrl(gateway)).toBe(site);
  });

  it("shows the site's host name and an example address at the product's domain", () => {
    expect(siteDomain("http://127.0.0.1:3000")).toBe("127.0.0.1:3000");
    expect(siteDomain("https://zelvorant.dev")).toBe("zelvorant.dev");
    expect(EXAMPLE_EMAIL).toBe(`you@${new URL(DEFAULT_GATEWAY_URL).host}`);
  });
});

describe("pairing identity", () => {
  it.each([
    // os, host, screen name, screen platform, dialog name, dialog platform
    [
      "windows",
      "DESK-7",
      "Zelvorant Studio (DESK-7)",
      "Windows",
      "Zelvorant Studio (DESK-7)",
      "Windows",
    ],
    ["windows", "", "Zelvorant Studio Desktop", "Windows", "Zelvorant Studio (Desktop)", "Windows"],
    ["macos", "mac", "Zelvorant Studio (mac)", "macOS", "Zelvorant Studio (mac)", "macos"],
    ["linux", "box", "Zelvorant Studio (box)", "Windows", "Zelvorant Studio (box)", "linux"],
    ["", "", "Zelvorant Studio Desktop", "Windows", "Zelvorant Studio (Desktop)", "Desktop"],
  ])("os %j host %j", (os, host, screenName, screenPlatform, dialogName, dialogPlatform) => {
    expect(screenPairingIdentity(info(os, host))).toEqual({
      deviceName: screenName,
      platform: screenPlatform,
    });
    expect(dialogPairingIdentity(info(os, host))).toEqual({
      deviceName: dialogName,
      platform: dialogPlatform,
    });
  });

  it("treats missing system information as no host name", () => {
    expect(screenPairingIdentity(null).deviceName).toBe("Zelvorant Studio Desktop");
    expect(dialogPairingIdentity(null)).toEqual({
      deviceName: "Zelvorant Studio (Desktop)",
      platform: "Desktop",
    });
  });
});

describe("what the forms refuse before any request", () => {
  const filled = { name: "Анна", email: "anna@example.test", password: "secret", code: "" };
  it.each([
    ["screen", "login", filled, true],
    ["screen", "login", { ...filled, password: "12345" }, false],
    ["dialog", "login", { ...filled, password: "12345" }, true],
    ["dialog", "login", { ...filled, password: "" }, false],
    ["screen", "login", { ...filled, email: "anna" }, false],
    ["dialog", "login", { ...filled, email: "" }, false],
    ["screen", "register", { ...filled, name: "" }, false],
    ["dialog", "register", filled, true],
    ["screen", "pair", EMPTY_FIELDS, false],
    ["dialog", "pair", { ...EMPTY_FIELDS, code: "zv-1" }, true],
  ] as const)("%s %s %j → %s", (form, tab, fields, expected) => {
    expect(canSubmit(form, tab, fields)).toBe(expected);
  });
});

describe("tab slide direction", () => {
  it.each<[SignInTab, SignInTab, "right" | "left"]>([
    ["login", "register", "right"],
    ["login", "pair", "right"],
    ["register", "pair", "right"],
    ["pair", "register", "left"],
    ["pair", "login", "left"],
    ["register", "login", "left"],
  ])("%s → %s slides in from the %s", (from, to, side) => {
    expect(slideFrom(from, to)).toBe(side);
  });
});

describe("small rules", () => {
  it("shows an error object's message, else the fixed text", () => {
    expect(errorText(new Error("fetch failed"), "fixed")).toBe("fetch failed");
    expect(errorText("Не удалось открыть локальный порт: x", "fixed")).toBe("fixed");
    expect(errorText(new Error(""), "fixed")).toBe("fixed");
  });

  it("draws 40 tiles breathing at five paces with scattered dots", () => {
    const tiles = backgroundTiles();
    expect(tiles).toHaveLength(40);
    expect(tiles.slice(0, 6).map((t) => t.breathSeconds)).toEqual([4.5, 5.4, 6.3, 7.2, 8.1, 4.5]);
    expect(tiles.filter((t) => t.dot).map((t) => t.index)).toEqual([
      2, 4, 9, 15, 16, 23, 26, 30, 37,
    ]);
  });

  it("pulses the logo faster while the browser is awaited", () => {
    expect(logoPulseSeconds("idle")).toBe(4.2);
    expect(logoPulseSeconds("waiting")).toBe(1.8);
  });
});
