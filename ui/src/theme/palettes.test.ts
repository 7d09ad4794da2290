import { describe, expect, it } from "vitest";

import { readFileSync } from "node:fs";
import { resolve } from "node:path";

const css = readFileSync(resolve(import.meta.dirname, "palettes.css"), "utf8").replace(
  /\/\*[\s\S]*?\*\//g,
  "",
);

function block(selector: string): Map<string, string> {
  const start = css.indexOf(`${selector} {`);
  expect(start, selector).toBeGreaterThanOrEqual(0);
  const body = css.slice(css.indexOf("{", start) + 1, css.indexOf("}", start));
  const entries = new Map<string, string>();
  for (const declaration of body.split(";")) {
    const at = declaration.indexOf(":");
    if (at > 0) entries.set(declaration.slice(0, at).trim(), declaration.slice(at + 1).trim());
  }
  return entries;
}

const dark = block('[data-theme="dark"]');
const light = block('[data-theme="light"]');

describe("palettes", () => {
  it("set the same variables, with the dark palette as the page's start", () => {
    expect([...light.keys()].sort()).toEqual([...dark.keys()].sort());
    expect(css).toMatch(/^:root,\n\[data-theme="dark"\] \{/m);
    expect(dark.get("color-scheme")).toBe("dark");
    expect(light.get("color-scheme")).toBe("light");
  });

  it.each([
    ["--bg", "#121211", "#f4efe6", "18 18 17", "244 239 230"],
    ["--surface", "#1b1a18", "#fbf8f2", "27 26 24", "251 248 242"],
    ["--elevated", "#262421", "#ece6dc", "38 36 33", "236 230 220"],
    ["--recessed", "#0e0e0d", "#ebe5da", "14 14 13", "235 229 218"],
    ["--ink", "#f4efe6", "#141413", "244 239 230", "20 20 19"],
    // Deeper than first drawn, so secondary text reads at 4.5:1 on every surface.
    ["--muted", "#9b948a", "#5f5950", "155 148 138", "95 89 80"],
    ["--accent", "#e85d3f", "#d64c2e", "232 93 63", "214 76 46"],
    ["--accent-hover", "#f16c4f", "#e2583a", "241 108 79", "226 88 58"],
  ])("%s is %s / %s with its RGB triple", (name, darkValue, lightValue, darkRgb, lightRgb) => {
    expect(dark.get(name)).toBe(darkValue);
    expect(light.get(name)).toBe(lightValue);
    expect(dark.get(`${name}-rgb`)).toBe(darkRgb);
    expect(light.get(`${name}-rgb`)).toBe(lightRgb);
  });

  it("carries the remaining variables of each palette", () => {
    expect(dark.get("--code-bg")).toBe("#10100f");
    expect(light.get("--code-bg")).toBe("#efe9de");
    expect(dark.get("--zv-track")).toBe("#181715");
    expect(light.get("--zv-track")).toBe("#ebe5da");
    expect(dark.get("--zv-pill-active")).toBe("#262421");
    expect(light.get("--zv-pill-active")).toBe("#fbf8f2");
    expect(dark.get("--grain-opacity")).toBe("0.022");
    expect(light.get("--grain-opacity")).toBe("0.018");
    expect(dark.get("--accent-soft")).toBe("rgb(var(--accent-rgb) / 0.13)");
    expect(light.get("--accent-soft")).toBe("rgb(var(--accent-rgb) / 0.11)");
    expect(
      ["--zv-border", "--zv-border-subtle", "--zv-border-hover"].map((n) => [
        dark.get(n),
        light.get(n),
      ]),
    ).toEqual([
      ["rgb(var(--ink-rgb) / 0.08)", "rgb(var(--ink-rgb) / 0.1)"],
      ["rgb(var(--ink-rgb) / 0.055)", "rgb(var(--ink-rgb) / 0.06)"],
      ["rgb(var(--ink-rgb) / 0.16)", "rgb(var(--ink-rgb) / 0.18)"],
    ]);
    for (const name of [
      "--zv-sheen",
      "--zv-shadow-card",
      "--zv-shadow-soft",
      "--zv-shadow-panel",
    ]) {
      expect(dark.get(name), name).toBeTruthy();
      expect(light.get(name), name).toBeTruthy();
    }
  });

  /** The contrast ratio of two "#rrggbb" colours by the WCAG formula. */
  function contrast(a: string, b: string): number {
    const luminance = (hex: string) => {
      const [r, g, bl] = [1, 3, 5].map((at) => {
        const c = parseInt(hex.slice(at, at + 2), 16) / 255;
        return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * (r ?? 0) + 0.7152 * (g ?? 0) + 0.0722 * (bl ?? 0);
    };
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return ((hi ?? 0) + 0.05) / ((lo ?? 0) + 0.05);
  }

  it.each([
    ["dark", dark],
    ["light", light],
  ])("reads every text tone at 4.5:1 or more on every %s surface", (_name, palette) => {
    const surfaces = ["--bg", "--surface", "--elevated", "--recessed", "--code-bg"].map(
      (name) => palette.get(name) ?? "",
    );
    for (const tone of [
      "--ink",
      "--muted",
      "--accent-ink",
      "--zv-ok-ink",
      "--zv-warn-ink",
      "--zv-danger-ink",
      "--zv-info-ink",
    ])
      for (const surface of surfaces)
        expect(
          contrast(palette.get(tone) ?? "", surface),
          `${tone} on ${surface}`,
        ).toBeGreaterThanOrEqual(4.5);
    // White on the filled accent buttons.
    expect(contrast("#ffffff", palette.get("--accent-fill") ?? "")).toBeGreaterThanOrEqual(4.5);
    expect(contrast("#ffffff", palette.get("--accent-fill-hover") ?? "")).toBeGreaterThanOrEqual(
      4.5,
    );
  });

  /** The code colouriser's tones of one palette, read from its own sheet. */
  function tokenTones(theme: "dark" | "light"): Map<string, string> {
    const sheet = readFileSync(resolve(import.meta.dirname, "../views/chat/syntax.css"), "utf8");
    const start = sheet.indexOf(`[data-theme="${theme}"] {`);
    const body = sheet.slice(sheet.indexOf("{", start) + 1, sheet.indexOf("}", start));
    return new Map(
      [...body.matchAll(/(--zv-tok-[\w-]+):\s*(#[0-9a-f]{6})/g)].map((m) => [
        m[1] ?? "",
        m[2] ?? "",
      ]),
    );
  }

  it.each([
    ["dark", dark],
    ["light", light],
  ] as const)(
    "reads every code token, comments too, at 4.5:1 or more on the %s code surfaces",
    (name, palette) => {
      const tones = tokenTones(name);
      expect(tones.size).toBeGreaterThanOrEqual(7);
      for (const [token, tone] of tones)
        for (const surface of ["--code-bg", "--bg", "--surface", "--elevated"])
          expect(
            contrast(tone, palette.get(surface) ?? ""),
            `${token} on ${surface}`,
          ).toBeGreaterThanOrEqual(4.5);
    },
  );
});
