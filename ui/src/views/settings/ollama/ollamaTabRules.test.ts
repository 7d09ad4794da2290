import { describe, expect, it } from "vitest";

import {
  addressToCheck,
  catalogGroups,
  checkReport,
  downloadReport,
  installedCatalogCount,
  otherModels,
  progressFill,
  showsResetLink,
  statusPillText,
  type OllamaFilter,
} from "./ollamaTabRules";

describe("catalogue filters", () => {
  it.each<[OllamaFilter, string[], string[], string[]]>([
    [
      "all",
      [],
      ["qwen", "llama", "deepseek", "gemma", "mistral", "phi"],
      [
        "local-qwen3.5",
        "local-qwen3-14b",
        "local-qwen3-light",
        "local-qwen3-mini",
        "local-qwen3-coder",
        "local-qwen-coder",
        "local-llama4-scout",
        "local-llama3.3",
        "local-llama3.1",
        "local-llama3.2-light",
        "local-deepseek-r1-14b",
        "local-deepseek-r1-8b",
        "local-gemma3-12b",
        "local-gemma3-light",
        "local-devstral",
        "local-mistral-7b",
        "local-phi4-14b",
        "local-phi4-mini",
      ],
    ],
    [
      "installed",
      ["DEVSTRAL:latest ", "mistral:7b", "llama3.1:8b-instruct-q8_0", "qwen3:4b"],
      ["qwen", "mistral"],
      ["local-qwen3-light", "local-devstral", "local-mistral-7b"],
    ],
    ["installed", [], [], []],
    [
      "light",
      ["devstral:latest"],
      ["qwen", "llama", "gemma", "phi"],
      [
        "local-qwen3-light",
        "local-qwen3-mini",
        "local-llama3.2-light",
        "local-gemma3-light",
        "local-phi4-mini",
      ],
    ],
    [
      "code",
      [],
      ["qwen", "deepseek", "gemma", "mistral"],
      [
        "local-qwen3.5",
        "local-qwen3-coder",
        "local-qwen-coder",
        "local-deepseek-r1-14b",
        "local-deepseek-r1-8b",
        "local-gemma3-12b",
        "local-devstral",
      ],
    ],
  ])("%s with %j shows the families %j", (filter, installed, families, ids) => {
    const groups = catalogGroups(filter, installed);
    expect(groups.map((group) => group.family.id)).toEqual(families);
    expect(groups.flatMap((group) => group.entries.map((entry) => entry.id))).toEqual(ids);
  });

  it("counts installed catalogue entries and keeps the unknown models apart", () => {
    const installed = [
      { name: "devstral:latest" },
      { name: "qwen3:4b" },
      { name: "llama3.1:8b-instruct-q8_0", size: 8_500_000_000 },
      { name: "my-model:latest" },
    ];
    expect(installedCatalogCount(installed.map((model) => model.name))).toBe(2);
    expect(otherModels(installed).map((model) => model.name)).toEqual([
      "llama3.1:8b-instruct-q8_0",
      "my-model:latest",
    ]);
    expect(installedCatalogCount([])).toBe(0);
    expect(otherModels([])).toEqual([]);
  });
});

describe("address field", () => {
  it.each([
    ["http://127.0.0.1:11434", false],
    ["  http://127.0.0.1:11434\t", false],
    ["127.0.0.1:11434", true],
    ["http://127.0.0.1:11434/", true],
    ["", true],
  ])("%j shows the reset link: %s", (field, shown) => {
    expect(showsResetLink(field)).toBe(shown);
  });

  it.each([
    ["", "http://127.0.0.1:11434"],
    ["   ", "http://127.0.0.1:11434"],
    [" 10.0.0.5:11500/ ", "10.0.0.5:11500/"],
  ])("checks %j as %j (trimmed, not normalised)", (field, address) => {
    expect(addressToCheck(field)).toBe(address);
  });
});

describe("texts of the tab", () => {
  it.each([
    [true, 3, "Ollama запущен · 3 мод."],
    [true, 0, "Ollama запущен"],
    [false, 0, "Не обнаружен"],
    [false, 2, "Не обнаружен"],
  ])("online %s with %i models reads %j", (online, count, text) => {
    expect(statusPillText(online, count)).toBe(text);
  });

  it("reports a check as typed", () => {
    expect(checkReport("127.0.0.1:11500", true, 2)).toEqual({
      kind: "ok",
      text: "Ollama запущен (127.0.0.1:11500) · обнаружено моделей: 2",
    });
    expect(checkReport("127.0.0.1:9", false, 0)).toEqual({
      kind: "err",
      text: "Ollama не обнаружен по адресу 127.0.0.1:9. Запустите Ollama и повторите проверку.",
    });
  });

  it.each([
    [
      { kind: "installed" } as const,
      "ok",
      "Модель qwen3:4b успешно установлена и готова к работе (0×)!",
    ],
    [{ kind: "cancelled" } as const, "ok", "Загрузка qwen3:4b отменена."],
    [{ kind: "failed", error: new Error("disk full") } as const, "err", "disk full"],
    [{ kind: "failed", error: new Error("") } as const, "err", "Не удалось скачать qwen3:4b"],
    [{ kind: "failed", error: { reason: 1 } } as const, "err", "Не удалось скачать qwen3:4b"],
  ])("a download that ended as %j reports %s %j", (outcome, kind, text) => {
    expect(downloadReport("qwen3:4b", outcome)).toEqual({ kind, text });
  });

  it.each([
    [undefined, 12],
    [0, 6],
    [5, 6],
    [25, 25],
    [100, 100],
  ])("a download at %s per cent fills %i%% of its bar", (percent, fill) => {
    const progress = { status: "pulling", label: "", done: false };
    expect(progressFill(percent === undefined ? progress : { ...progress, percent })).toBe(fill);
  });
});
