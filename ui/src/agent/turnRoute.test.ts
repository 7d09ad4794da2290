// @vitest-environment node
import { describe, expect, it } from "vitest";
import { availableModels } from "../models/availableModels";
import { BUILTIN_MODELS } from "../models/builtinModels";
import { chooseTurnRoute, localRouteMeta } from "./turnRoute";

const installed = [{ name: "llama3.1:8b-instruct-q8_0" }, { name: "MyModel" }];
const available = availableModels(BUILTIN_MODELS, installed);
const names = installed.map((model) => model.name);

describe("chooseTurnRoute", () => {
  it.each([
    ["auto", "cloud", undefined],
    ["claude-sonnet-5.5", "cloud", undefined],
    ["gpt-unknown", "cloud", undefined],
    ["local-qwen3-light", "local", "qwen3:4b"],
    ["local-custom:llama3.1:8b-instruct-q8_0", "local", "llama3.1:8b-instruct-q8_0"],
    // Not in the list any more: the prefix still says where it runs.
    ["local-custom:gone:1b", "local", "gone:1b"],
    ["local-something", "local", "local-something"],
    // An installed name used as an id, ignoring case.
    ["mymodel", "local", "mymodel"],
  ])("%s goes %s with tag %s", (id, kind, tag) => {
    const route = chooseTurnRoute(id, available, names);
    expect(route.kind).toBe(kind);
    if (route.kind === "local") expect(route.tag).toBe(tag);
  });

  it("builds the gateway's meta shape for local replies", () => {
    const catalogued = chooseTurnRoute("local-qwen3-light", available, names);
    const unknown = chooseTurnRoute("local-custom:gone:1b", available, names);
    if (catalogued.kind !== "local" || unknown.kind !== "local") throw new Error("not local");
    expect(localRouteMeta(catalogued)).toEqual({
      requested_model: "local-qwen3-light",
      resolved_model: "local-qwen3-light",
      resolved_label: "Qwen 3 Light (4B) (Ollama · 0×)",
      route_reason: "Локально · Ollama · 0× квоты",
      is_live_provider: true,
      quota_units: 0,
    });
    expect(localRouteMeta(unknown).resolved_label).toBe("gone:1b (Ollama · 0×)");
  });
});
