// @vitest-environment node
import { describe, expect, it } from "vitest";
import { BUILTIN_MODELS } from "./builtinModels";
import { LOCAL_CATALOG } from "./localCatalog";
import { buildBaseModelList, modelsFromCache } from "./managedModels";

function entry(id: string, rest: Record<string, unknown> = {}) {
  return { id, ...rest };
}

describe("buildBaseModelList", () => {
  it.each([
    ["no body", undefined],
    ["a body that is not an object", "text"],
    ["no data", {}],
    ["data that is not an array", { data: "x" }],
    ["empty data", { data: [] }],
    ["only malformed entries", { data: [null, 3, { name: "no id" }, { id: "" }] }],
  ])("gives the built-in list for %s", (_name, body) => {
    expect(buildBaseModelList(body)).toEqual(BUILTIN_MODELS);
  });

  it("replaces the gateway's router entry with the program's own, first", () => {
    const list = buildBaseModelList({
      data: [entry("claude-5.5"), entry("auto", { name: "Gateway Auto" })],
    });
    expect(list[0]).toEqual(BUILTIN_MODELS[0]);
    expect(list.filter((m) => m.id === "auto")).toHaveLength(1);
    expect(list[1]?.id).toBe("claude-5.5");
  });

  it("keeps a catalogue entry in its catalogue position over the gateway's", () => {
    const list = buildBaseModelList({
      data: [entry("local-qwen3-light", { name: "Other", vendor: "X" }), entry("gpt-6-sol")],
    });
    expect(list.map((m) => m.id)).toEqual(["auto", "gpt-6-sol", ...LOCAL_CATALOG.map((m) => m.id)]);
    expect(list.find((m) => m.id === "local-qwen3-light")).toEqual(LOCAL_CATALOG[2]);
  });

  it("takes missing members from the built-in entry but the brand from the gateway's vendor", () => {
    const [, opus] = buildBaseModelList({ data: [entry("claude-5.5")] });
    expect(opus).toEqual({
      id: "claude-5.5",
      name: "Claude Opus 5.5",
      shortLabel: "Opus 5.5",
      vendor: "Anthropic",
      brand: "router",
      contextWindow: 1000000,
      quotaMultiplier: 10,
      supportsReasoning: true,
      status: "online",
      tagline: "Флагман Anthropic для сложной архитектуры и автономного кода",
    });
  });

  it("fills an unknown entry with the defaults", () => {
    const [, first, second] = buildBaseModelList({
      data: [
        entry("new-model", { name: "New", vendor: "DeepSeek", context_window: 64000 }),
        entry("bare", {
          context_window: 0,
          quota_multiplier: "2.5",
          supports_reasoning: false,
          status_message: "  ",
          status: "beta",
        }),
      ],
    });
    expect(first).toMatchObject({
      name: "New",
      shortLabel: "New",
      vendor: "DeepSeek",
      brand: "deepseek",
      contextWindow: 64000,
      quotaMultiplier: 1,
      supportsReasoning: true,
      tagline: "DeepSeek · контекст 64K",
    });
    expect(second).toMatchObject({
      name: "bare",
      shortLabel: "bare",
      vendor: "Zelvorant",
      brand: "router",
      contextWindow: 200000,
      quotaMultiplier: 2.5,
      supportsReasoning: false,
      status: "beta",
      tagline: "AI · контекст 200K",
    });
  });

  it("ignores members of the wrong type", () => {
    const [, model] = buildBaseModelList({
      data: [
        entry("claude-haiku-5.5", {
          name: 5,
          context_window: "lots",
          quota_multiplier: {},
          supports_reasoning: "yes",
          status_message: 1,
        }),
      ],
    });
    expect(model).toMatchObject({
      name: "Claude Haiku 5.5",
      contextWindow: 1000000,
      quotaMultiplier: 3,
      supportsReasoning: false,
    });
  });

  it("uses the gateway's status message as the tagline", () => {
    const [, model] = buildBaseModelList({
      data: [entry("grok-4.7", { status_message: "  Перегружен  " })],
    });
    expect(model?.tagline).toBe("Перегружен");
  });
});

describe("modelsFromCache", () => {
  it("restores a stored base list through the catalogue merge", () => {
    const stored = buildBaseModelList({
      data: [entry("claude-5.5"), entry("extra", { name: "Extra" })],
    });
    expect(modelsFromCache(JSON.stringify(stored))).toEqual(stored);
  });

  it.each([["not json"], ["{}"], ["[]"], ['[{"id":"x"}]'], ["null"]])(
    "gives null for %j",
    (text) => {
      expect(modelsFromCache(text)).toBeNull();
    },
  );
});
