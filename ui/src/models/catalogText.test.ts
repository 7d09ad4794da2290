import { describe, expect, it } from "vitest";

import { LOCALE_TABLE, LOCALES } from "../i18n";
import { BUILTIN_MODELS } from "./builtinModels";
import { familySubtitle, modelRamHint, modelShortLabel, modelTagline } from "./catalogText";
import { AUTO_MODEL } from "./cloudModels";
import { LOCAL_CATALOG, LOCAL_FAMILIES } from "./localCatalog";
import { mapManagedEntry } from "./managedModels";

const CYRILLIC = /[\u0400-\u04FF]/;

describe("the model catalogue in the user's language", () => {
  it("has every description and family line in every language, none Russian outside Russian", () => {
    for (const { code } of LOCALES) {
      for (const model of BUILTIN_MODELS) {
        const text = modelTagline(model, code);
        expect(text, `${code} ${model.id}`).not.toBe("");
        if (code === "ru") expect(text).toBe(model.tagline);
        else expect(text, `${code} ${model.id}`).not.toMatch(CYRILLIC);
      }
      for (const family of LOCAL_FAMILIES) {
        const text = familySubtitle(family, code);
        if (code === "ru") expect(text).toBe(family.subtitle);
        else expect(text, `${code} ${family.id}`).not.toMatch(CYRILLIC);
      }
    }
  });

  it("shows the router's short label and description translated", () => {
    expect(modelShortLabel(AUTO_MODEL, "ru")).toBe("Авто");
    expect(modelShortLabel(AUTO_MODEL, "de")).toBe("Auto");
    expect(modelShortLabel(AUTO_MODEL, "zh")).toBe("自动");
    expect(modelTagline(AUTO_MODEL, "en")).toBe("A smart router picks the best model for the task");
    const qwen = LOCAL_CATALOG.find((model) => model.id === "local-qwen3.5");
    expect(qwen && modelShortLabel(qwen, "en")).toBe("Qwen 3.5");
  });

  it("keeps a description that came from the gateway as it was sent", () => {
    const delayed = mapManagedEntry({
      id: "claude-5.5",
      status_message: "Повышенная задержка у провайдера",
    });
    expect(modelTagline(delayed, "en")).toBe("Повышенная задержка у провайдера");
    const own = mapManagedEntry({ id: "claude-5.5" });
    expect(modelTagline(own, "es")).toBe(
      "El buque insignia de Anthropic para arquitectura compleja y código autónomo",
    );
    const unknown = mapManagedEntry({ id: "brand-new", vendor: "Acme", context_window: 64000 });
    expect(modelTagline(unknown, "de")).toBe(unknown.tagline);
  });

  it.each([
    ["~1.5 ГБ RAM", "ru", "~1.5 ГБ RAM"],
    ["~1.5 ГБ RAM", "de", "~1,5 GB RAM"],
    ["~1.5 ГБ RAM", "en", "~1.5 GB RAM"],
    ["~10 ГБ VRAM", "zh", "~10 GB VRAM"],
    ["~64 ГБ RAM", "es", "~64 GB RAM"],
    // An installed model's size is already in the user's language.
    ["~4.5 GB", "de", "~4.5 GB"],
  ] as const)("memory hint %j in %s reads %j", (hint, code, shown) => {
    expect(modelRamHint(hint, code)).toBe(shown);
  });

  it("keeps every catalogue text word for word in the Russian table", () => {
    const ru = LOCALE_TABLE.ru as Readonly<Record<string, string>>;
    for (const model of BUILTIN_MODELS)
      expect(ru[`catalog.tagline.${model.id}`], model.id).toBe(model.tagline);
    for (const family of LOCAL_FAMILIES)
      expect(ru[`catalog.family.${family.id}`], family.id).toBe(family.subtitle);
    expect(ru["catalog.autoShort"]).toBe(AUTO_MODEL.shortLabel);
  });
});
