import { translate } from "../i18n";
import { LOCAL_CATALOG } from "./localCatalog";
import type { ModelDescriptor } from "./modelDescriptor";
import { formatModelSize } from "./modelFormat";
import { isOllamaTagInstalled, mergeLocalCatalog } from "./modelRules";
import type { OllamaModelInfo } from "./ollamaTypes";

export const CUSTOM_MODEL_PREFIX = "local-custom:";

/**
 * The descriptor of an installed model that no catalogue entry covers.
 *
 * @example customModel({ name: "llama3.1:8b-instruct-q8_0" }).shortLabel // "llama3.1"
 */
export function customModel(installed: OllamaModelInfo): ModelDescriptor {
  const { name } = installed;
  const beforeColon = name.split(":")[0] ?? "";
  return {
    id: CUSTOM_MODEL_PREFIX + name,
    name,
    shortLabel: beforeColon || name,
    vendor: "Local",
    brand: "local",
    contextWindow: 128000,
    quotaMultiplier: 0,
    supportsReasoning: false,
    status: "online",
    tagline: translate("ollamaTab.customTagline"),
    ollamaTag: name,
    ramHint: formatModelSize(installed.size) || translate("ollamaTab.local"),
    tier: "balanced",
    localFamily: "custom",
  };
}

function coveredByCatalog(name: string): boolean {
  return LOCAL_CATALOG.some((entry) => isOllamaTagInstalled([name], entry.ollamaTag));
}

/**
 * What every composer offers: the base list with the local catalogue merged
 * in, then one custom entry per installed model outside the catalogue, in the
 * runtime's order.
 */
export function availableModels(
  base: readonly ModelDescriptor[],
  installed: readonly OllamaModelInfo[],
): ModelDescriptor[] {
  const list = mergeLocalCatalog(base);
  const ids = new Set(list.map((model) => model.id));
  for (const entry of installed) {
    if (!entry.name.trim() || coveredByCatalog(entry.name)) continue;
    const model = customModel(entry);
    // The runtime may list a name twice; one entry per id keeps the pickers' keys unique.
    if (ids.has(model.id)) continue;
    ids.add(model.id);
    list.push(model);
  }
  return list;
}
