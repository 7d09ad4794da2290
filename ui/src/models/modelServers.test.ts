import { describe, expect, it } from "vitest";

import { draftProblem } from "../shell/store/modelServers";
import type { ModelDescriptor } from "./modelDescriptor";
import { groupModels } from "./modelSearch";
import {
  checkServerAddress,
  newServerId,
  parseModelServers,
  parseServerModelId,
  serverModelDescriptors,
  type ModelServer,
} from "./modelServers";

const HOME: ModelServer = {
  id: "home1",
  name: "Дом",
  baseUrl: "http://127.0.0.1:8080",
  hasKey: false,
};

describe("a server address", () => {
  it.each<[string, string | null]>([
    ["http://127.0.0.1:8080", "http://127.0.0.1:8080"],
    [" http://127.0.0.1:8080/v1/ ", "http://127.0.0.1:8080"],
    ["https://api.example.test/v1", "https://api.example.test"],
    ["https://api.example.test/openai/v1", "https://api.example.test/openai"],
    ["HTTP://LocalHost:1234/V1", "HTTP://LocalHost:1234"],
    ["http://[::1]:8000", "http://[::1]:8000"],
    ["ftp://127.0.0.1", null],
    ["127.0.0.1:8080", null],
    ["http://", null],
    ["http://user:secret@127.0.0.1:8080", null],
    ["http://user@127.0.0.1:8080", null],
    ["http://127.0.0.1:8080/v1?key=1", null],
    ["http://127.0.0.1:8080/#x", null],
    ["http://127.0.0.1:99999", null],
    ["http://host name", null],
    ["", null],
  ])("%j", (typed, base) => {
    const check = checkServerAddress(typed);
    expect(check.ok ? check.baseUrl : null).toBe(base);
  });
});

describe("stored servers and their models", () => {
  it("reads the stored list, leaving out entries that do not read and repeated ids", () => {
    const text = JSON.stringify([
      { ...HOME, hasKey: true },
      { ...HOME, name: "повтор" },
      { id: "Bad Id", name: "x", baseUrl: "http://h" },
      { id: "nourl", name: "x", baseUrl: "ftp://h" },
      "junk",
      { id: "b2", name: "Облако", baseUrl: "https://api.example.test" },
    ]);
    expect(parseModelServers(text)).toEqual([
      { ...HOME, hasKey: true },
      { id: "b2", name: "Облако", baseUrl: "https://api.example.test", hasKey: false },
    ]);
    expect(parseModelServers("{")).toEqual([]);
    expect(parseModelServers(null)).toEqual([]);
  });

  it("names models by server and model, slashes and colons kept in the model", () => {
    expect(parseServerModelId("server:home1/org/model:7b")).toEqual({
      serverId: "home1",
      model: "org/model:7b",
    });
    for (const id of ["server:/m", "server:home1/", "server:home1", "local-custom:x", "auto"]) {
      expect(parseServerModelId(id)).toBeNull();
    }
    expect(newServerId(() => 0.5, 1_700_000_000_000)).toMatch(/^[a-z0-9]+$/);
  });

  it("groups each server's models under its name, apart from the cloud and local groups", () => {
    const cloud: ModelDescriptor = {
      id: "auto",
      name: "Авто",
      shortLabel: "Авто",
      vendor: "Zelvorant",
      brand: "router",
      contextWindow: 200000,
      quotaMultiplier: 1,
      supportsReasoning: true,
      status: "online",
      tagline: "",
    };
    const list = serverModelDescriptors([HOME, { ...HOME, id: "b2", name: "Облако" }], {
      home1: { status: "ready", models: ["m1", "m2", "m1"] },
      b2: { status: "ready", models: ["m1"] },
    });
    expect(list.map((model) => model.id)).toEqual([
      "server:home1/m1",
      "server:home1/m2",
      "server:b2/m1",
    ]);
    const groups = groupModels([...list, cloud], []);
    expect(groups.cloud.map((model) => model.id)).toEqual(["auto"]);
    expect(groups.local).toEqual([]);
    expect(groups.servers.map((group) => [group.name, group.models.length])).toEqual([
      ["Дом", 2],
      ["Облако", 1],
    ]);
  });
});

describe("a server draft", () => {
  const draft = { name: "Новый", address: "http://127.0.0.1:1", key: "" };

  it.each<[string, Partial<typeof draft> & { id?: string }, string | null]>([
    ["a good one", {}, null],
    ["a blank name", { name: "   " }, "servers.error.name"],
    ["a 60-character name", { name: "я".repeat(60) }, null],
    ["a 61-character name", { name: "я".repeat(61) }, "servers.error.name"],
    ["a name taken, case ignored", { name: "дом" }, "servers.error.nameTaken"],
    ["its own name when edited", { name: "Дом", id: "home1" }, null],
    ["a bad address", { address: "http://u:p@h" }, "servers.error.url"],
  ])("%s", (_, change, problem) => {
    expect(draftProblem({ ...draft, ...change }, [HOME])).toBe(problem);
  });
});
