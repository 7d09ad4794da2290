import type { RouteMeta } from "../gateway/chatStream";
import { CUSTOM_MODEL_PREFIX } from "../models/availableModels";
import type { ModelDescriptor } from "../models/modelDescriptor";
import { isLocalModel } from "../models/modelRules";

/** Where a turn's reply comes from. */
export type TurnRoute =
  | { kind: "cloud"; modelId: string }
  | { kind: "local"; modelId: string; tag: string; descriptor: ModelDescriptor | undefined };

/**
 * Where a model id is served: the local runtime when the model is local (by
 * its descriptor, a "local-" id, or an installed runtime name equal to the id
 * ignoring case), else the gateway. A local turn runs the descriptor's Ollama
 * tag, else the id without its "local-custom:" prefix.
 *
 * @example chooseTurnRoute("local-custom:llama3.1:8b-instruct-q8_0", [], []).tag
 * // "llama3.1:8b-instruct-q8_0"
 */
export function chooseTurnRoute(
  modelId: string,
  available: readonly ModelDescriptor[],
  installedNames: readonly string[],
): TurnRoute {
  const descriptor = available.find((model) => model.id === modelId);
  const lower = modelId.toLowerCase();
  const local =
    isLocalModel(descriptor) ||
    modelId.startsWith("local-") ||
    installedNames.some((name) => name.toLowerCase() === lower);
  if (!local) return { kind: "cloud", modelId };
  const tag =
    descriptor?.ollamaTag ||
    (modelId.startsWith(CUSTOM_MODEL_PREFIX) ? modelId.slice(CUSTOM_MODEL_PREFIX.length) : modelId);
  return { kind: "local", modelId, tag, descriptor };
}

/**
 * The routing meta of a local reply, in the gateway's shape, so every stored
 * reply carries the same members.
 *
 * @example localRouteMeta({ kind: "local", modelId: "x", tag: "x", descriptor: undefined }).resolved_label
 * // "x (Ollama · 0×)"
 */
export function localRouteMeta(route: Extract<TurnRoute, { kind: "local" }>): RouteMeta {
  return {
    requested_model: route.modelId,
    resolved_model: route.modelId,
    resolved_label: `${route.descriptor?.name || route.tag} (Ollama · 0×)`,
    route_reason: "Локально · Ollama · 0× квоты",
    is_live_provider: true,
    quota_units: 0,
  };
}
