// @vitest-environment node
import { describe, expect, it } from "vitest";
import { BUILTIN_MODELS, builtinModel } from "./builtinModels";
import { CLOUD_MODELS } from "./cloudModels";
import { LOCAL_CATALOG, LOCAL_FAMILIES } from "./localCatalog";
import type { ModelDescriptor } from "./modelDescriptor";
import { formatContextWindow, formatModelSize } from "./modelFormat";
import {
  brandFromVendor,
  isLocalModel,
  isOllamaTagInstalled,
  mergeLocalCatalog,
} from "./modelRules";
import { reasoningEffortById, REASONING_EFFORTS } from "./reasoningEfforts";

function model(overrides: Partial<ModelDescriptor>): ModelDescriptor {
  return {
    id: "m",
    name: "M",
    shortLabel: "M",
    vendor: "V",
    brand: "router",
    contextWindow: 1000,
    quotaMultiplier: 1,
    supportsReasoning: false,
    status: "online",
    tagline: "",
    ...overrides,
  };
}

describe("built-in lists", () => {
  it("hold the cloud list, then the catalogue, each family represented", () => {
    expect(CLOUD_MODELS).toHaveLength(18);
    expect(LOCAL_CATALOG).toHaveLength(18);
    expect(BUILTIN_MODELS.map((m) => m.id).slice(0, 2)).toEqual(["auto", "claude-5.5"]);
    expect(BUILTIN_MODELS[18]?.id).toBe("local-qwen3.5");
    expect(new Set(BUILTIN_MODELS.map((m) => m.id)).size).toBe(36);
    for (const family of LOCAL_FAMILIES)
      expect(LOCAL_CATALOG.some((m) => m.localFamily === family.id)).toBe(true);
    expect(
      LOCAL_CATALOG.every(
        (m) => m.quotaMultiplier === 0 && m.brand === "local" && m.vendor === "Local",
      ),
    ).toBe(true);
    expect(builtinModel("claude-haiku-5.5")).toMatchObject({
      quotaMultiplier: 3,
      supportsReasoning: false,
    });
  });

  it("show an unknown reasoning effort as the first one", () => {
    expect(REASONING_EFFORTS.map((e) => e.id)).toEqual(["auto", "low", "medium", "high", "ultra"]);
    expect(reasoningEffortById("high").factor).toBe("1.5x");
    expect(reasoningEffortById("extreme").label).toBe("Авто");
    expect(reasoningEffortById(undefined).label).toBe("Авто");
  });
});

describe("isLocalModel", () => {
  it.each([
    ["an Ollama tag", model({ ollamaTag: "x" }), true],
    ["an empty Ollama tag", model({ ollamaTag: "" }), false],
    ["the local brand", model({ brand: "local" }), true],
    ["an id beginning local-", model({ id: "local-x" }), true],
    ["a cloud model", model({ id: "localish" }), false],
    ["no descriptor", undefined, false],
  ])("%s gives %s", (_name, descriptor, expected) => {
    expect(isLocalModel(descriptor)).toBe(expected);
  });
});

describe("brandFromVendor", () => {
  it.each([
    ["Anthropic", "claude-5.5", "anthropic"],
    ["", "claude-5.5", "router"],
    ["Zelvorant", "auto", "router"],
    ["Anthropic", "auto", "router"],
    ["OpenAI via Azure", "gpt", "openai"],
    ["Google DeepSeek", "x", "google"],
    ["xAI", "grok", "xai"],
    ["Moonshot AI", "kimi", "moonshot"],
    ["TENCENT", "h", "tencent"],
    ["Zhipu", "glm", "zhipu"],
    ["Local", "x", "local"],
    ["", "local-foo", "local"],
    ["Mistral", "mistral-large", "router"],
  ])("(%j, %j) gives %s", (vendor, id, expected) => {
    expect(brandFromVendor(vendor, id)).toBe(expected);
  });
});

describe("isOllamaTagInstalled", () => {
  it.each([
    [["devstral:latest"], "devstral", true],
    [["Devstral:Latest "], " devstral", true],
    [["qwen3:4b"], "qwen3:4b", true],
    [["qwen3:4b"], "qwen3", false],
    [["qwen3-coder:latest"], "qwen3-coder:latest", true],
    [["phi4-mini"], "phi4-mini:latest", false],
    [["llama3.1:8b-instruct-q8_0"], "llama3.1:8b", false],
    [["mistral:7b"], "mistral", false],
    [["  "], "", false],
    [[""], "devstral", false],
    [[], "devstral", false],
    [["devstral"], "   ", false],
    [["devstral"], undefined, false],
  ])("%j with tag %j gives %s", (installed, tag, expected) => {
    expect(isOllamaTagInstalled(installed, tag)).toBe(expected);
  });
});

describe("mergeLocalCatalog", () => {
  const cloud = model({ id: "gpt-x" });
  const custom = model({ id: "local-custom:foo", brand: "local", ollamaTag: "foo" });
  const gatewayLight = model({ id: "local-qwen3-light", name: "Gateway's Qwen", brand: "router" });

  it("puts cloud entries first, then the catalogue, then other local entries, the catalogue winning", () => {
    const merged = mergeLocalCatalog([custom, gatewayLight, cloud]);
    expect(merged.map((m) => m.id)).toEqual([
      "gpt-x",
      ...LOCAL_CATALOG.map((m) => m.id),
      "local-custom:foo",
    ]);
    expect(merged.find((m) => m.id === "local-qwen3-light")?.name).toBe("Qwen 3 Light (4B)");
  });

  it("gives the same list when applied twice", () => {
    const once = mergeLocalCatalog([custom, cloud, gatewayLight]);
    expect(mergeLocalCatalog(once)).toEqual(once);
    expect(mergeLocalCatalog(BUILTIN_MODELS)).toEqual(BUILTIN_MODELS);
  });
});

describe("formatContextWindow", () => {
  it.each([
    [2000000, "2M"],
    [1050000, "1.1M"],
    [1048576, "1.0M"],
    [1000000, "1M"],
    [262144, "262K"],
    [200000, "200K"],
    [16000, "16K"],
    [999999, "1000K"],
  ])("%d gives %s", (tokens, expected) => {
    expect(formatContextWindow(tokens)).toBe(expected);
  });
});

describe("formatModelSize", () => {
  it.each([
    [4_800_000_000, "~4.5 ГБ"],
    [12_000_000_000, "~11 ГБ"],
    [900_000_000, "~858 МБ"],
    [1024 ** 3, "~1.0 ГБ"],
    [0, ""],
    [-5, ""],
    [Number.NaN, ""],
    [undefined, ""],
  ])("%s bytes give %j", (bytes, expected) => {
    expect(formatModelSize(bytes)).toBe(expected);
  });
});
