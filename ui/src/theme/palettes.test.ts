import { describe, expect, it } from "vitest";

import { readFileSync } from "node:fs";
import { resolve } from "node:path";

const css = readFileSync(resolve(import.meta.dirname, "palettes.css"), "utf8");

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
    ["--muted", "#8a837a", "#6e685f", "138 131 122", "110 104 95"],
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
});
