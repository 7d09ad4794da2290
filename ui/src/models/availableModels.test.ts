// @vitest-environment node
import { describe, expect, it } from "vitest";
import { availableModels, customModel } from "./availableModels";
import { BUILTIN_MODELS } from "./builtinModels";
import { LOCAL_CATALOG } from "./localCatalog";
import { isOllamaTagInstalled } from "./modelRules";
import { groupModels, searchModels, selectedModel } from "./modelSearch";

const INSTALLED = [
  { name: "devstral:latest", size: 14_000_000_000 },
  { name: "qwen3:4b" },
  { name: "llama3.1:8b-instruct-q8_0", size: 4_800_000_000 },
  { name: "big:70b", size: 12_000_000_000 },
  { name: "tiny", size: 900_000_000 },
  { name: ":odd" },
];
const NAMES = INSTALLED.map((m) => m.name);

describe("availableModels", () => {
  const list = availableModels(BUILTIN_MODELS, INSTALLED);

  it("counts catalogue models as installed by tag", () => {
    const installed = LOCAL_CATALOG.filter((m) => isOllamaTagInstalled(NAMES, m.ollamaTag)).map(
      (m) => m.id,
    );
    expect(installed).toEqual(["local-qwen3-light", "local-devstral"]);
  });

  it("adds installed models outside the catalogue as custom models, in the runtime's order", () => {
    const custom = list.slice(BUILTIN_MODELS.length);
    expect(custom.map((m) => [m.id, m.shortLabel, m.ramHint])).toEqual([
      ["local-custom:llama3.1:8b-instruct-q8_0", "llama3.1", "~4.5 ГБ"],
      ["local-custom:big:70b", "big", "~11 ГБ"],
      ["local-custom:tiny", "tiny", "~858 МБ"],
      ["local-custom::odd", ":odd", "Локально"],
    ]);
    expect(custom[0]).toEqual(customModel(INSTALLED[2] ?? { name: "" }));
    expect(custom[0]).toMatchObject({
      vendor: "Local",
      brand: "local",
      contextWindow: 128000,
      quotaMultiplier: 0,
      supportsReasoning: false,
      tier: "balanced",
      localFamily: "custom",
      ollamaTag: "llama3.1:8b-instruct-q8_0",
      tagline: "Пользовательская модель, установленная в локальном Ollama",
    });
  });

  it("lists a name reported twice once and skips blank names", () => {
    const twice = availableModels(BUILTIN_MODELS, [
      { name: "x:1" },
      { name: "x:1" },
      { name: " " },
    ]);
    expect(twice.slice(BUILTIN_MODELS.length).map((m) => m.id)).toEqual(["local-custom:x:1"]);
  });
});

describe("model popover search", () => {
  const list = availableModels(BUILTIN_MODELS, INSTALLED);

  it("finds exactly the local models that need VRAM", () => {
    const matches = searchModels(list, "  VRAM ");
    expect(matches.length).toBeGreaterThan(0);
    expect(matches).toEqual(list.filter((m) => m.ramHint?.includes("VRAM")));
  });

  it("finds the four Anthropic models", () => {
    expect(searchModels(list, "anthropic").map((m) => m.id)).toEqual([
      "claude-5.5",
      "claude-sonnet-5.5",
      "claude-haiku-5.5",
      "claude-fable-5.2",
    ]);
  });

  it("matches ids, tags and every model on an empty query", () => {
    expect(searchModels(list, "8b-instruct").map((m) => m.id)).toEqual([
      "local-custom:llama3.1:8b-instruct-q8_0",
    ]);
    expect(searchModels(list, "")).toEqual(list);
    expect(searchModels(list, "no such model")).toEqual([]);
  });

  it("groups cloud matches in order and installed local ones first", () => {
    const groups = groupModels(searchModels(list, "qwen"), NAMES);
    expect(groups.cloud).toEqual([]);
    expect(groups.local.map((m) => m.id)).toEqual([
      "local-qwen3-light",
      "local-qwen3.5",
      "local-qwen3-14b",
      "local-qwen3-mini",
      "local-qwen3-coder",
      "local-qwen-coder",
    ]);
    const all = groupModels(list, NAMES);
    expect(all.cloud).toHaveLength(18);
    expect(all.local.slice(0, 6).map((m) => m.id)).toEqual([
      "local-qwen3-light",
      "local-devstral",
      "local-custom:llama3.1:8b-instruct-q8_0",
      "local-custom:big:70b",
      "local-custom:tiny",
      "local-custom::odd",
    ]);
  });

  it("shows the first entry for a model id that is not in the list", () => {
    expect(selectedModel(list, "claude-5.5")?.id).toBe("claude-5.5");
    expect(selectedModel(list, "gone")?.id).toBe("auto");
    expect(selectedModel([], "gone")).toBeUndefined();
  });
});
