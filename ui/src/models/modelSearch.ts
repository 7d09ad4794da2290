import type { ModelDescriptor } from "./modelDescriptor";
import { isLocalModel, isOllamaTagInstalled } from "./modelRules";

/**
 * The models matching a search text: the trimmed, lower-cased query contained
 * in the name, vendor, id, Ollama tag or memory hint. An empty query matches all.
 */
export function searchModels(list: readonly ModelDescriptor[], query: string): ModelDescriptor[] {
  const needle = query.trim().toLowerCase();
  if (!needle) return [...list];
  return list.filter((model) =>
    [model.name, model.vendor, model.id, model.ollamaTag ?? "", model.ramHint ?? ""].some((field) =>
      field.toLowerCase().includes(needle),
    ),
  );
}

export interface ModelGroups {
  /** "Облачные модели": the cloud matches in list order. */
  cloud: ModelDescriptor[];
  /** "Локальные (Ollama · 0×)": installed first, otherwise in list order. */
  local: ModelDescriptor[];
  /** The user's own servers, one group each under the server's name, in list order. */
  servers: ServerModelGroup[];
}

export interface ServerModelGroup {
  serverId: string;
  name: string;
  models: ModelDescriptor[];
}

/** Splits search matches into the popover's two groups. */
export function groupModels(
  matches: readonly ModelDescriptor[],
  installedNames: readonly string[],
): ModelGroups {
  const servers: ServerModelGroup[] = [];
  for (const model of matches) {
    if (model.serverId === undefined) continue;
    const group = servers.find((entry) => entry.serverId === model.serverId);
    if (group) group.models.push(model);
    else servers.push({ serverId: model.serverId, name: model.vendor, models: [model] });
  }
  const rest = matches.filter((model) => model.serverId === undefined);
  const cloud = rest.filter((model) => !isLocalModel(model));
  const local = rest.filter(isLocalModel);
  const installed = local.filter((model) => isOllamaTagInstalled(installedNames, model.ollamaTag));
  const notInstalled = local.filter(
    (model) => !isOllamaTagInstalled(installedNames, model.ollamaTag),
  );
  return { cloud, local: [...installed, ...notInstalled], servers };
}

/** The descriptor a model button shows: the session's model, else the first entry. */
export function selectedModel(
  list: readonly ModelDescriptor[],
  modelId: string,
): ModelDescriptor | undefined {
  return list.find((model) => model.id === modelId) ?? list[0];
}

/** The multiplier chip of a model row: "0×" for free models, else the factor and "×". */
export function quotaChip(model: ModelDescriptor): string {
  return `${model.quotaMultiplier}×`;
}
