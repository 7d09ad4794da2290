import { translate } from "../i18n";
import { BUILTIN_MODELS, builtinModel } from "./builtinModels";
import { AUTO_MODEL } from "./cloudModels";
import type { LocalTier, ModelDescriptor } from "./modelDescriptor";
import { brandFromVendor, mergeLocalCatalog } from "./modelRules";

type Entry = Record<string, unknown>;

function isEntry(value: unknown): value is Entry {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A member as text when it is a non-empty string. */
function text(entry: Entry, key: string): string | undefined {
  const value = entry[key];
  return typeof value === "string" && value !== "" ? value : undefined;
}

/** A member as a number when it is a finite number or numeric text. */
function number(entry: Entry, key: string): number | undefined {
  const value = entry[key];
  if (value === undefined || value === null || value === "" || typeof value === "boolean")
    return undefined;
  const parsed =
    typeof value === "number" ? value : typeof value === "string" ? Number(value) : NaN;
  return Number.isFinite(parsed) ? parsed : undefined;
}

function positive(value: number | undefined): number | undefined {
  return value !== undefined && value > 0 ? value : undefined;
}

/** Maps one gateway entry, taking what it lacks from the built-in entry with the same id. */
export function mapManagedEntry(entry: Entry & { id: string }): ModelDescriptor {
  const { id } = entry;
  const builtin = builtinModel(id);
  const ownName = text(entry, "name");
  const ownVendor = text(entry, "vendor");
  const ownContext = positive(number(entry, "context_window"));
  const reasoning = entry["supports_reasoning"];
  const statusMessage = text(entry, "status_message")?.trim();
  const descriptor: ModelDescriptor = {
    id,
    name: ownName ?? builtin?.name ?? id,
    shortLabel: text(entry, "short_label") ?? builtin?.shortLabel ?? ownName ?? id,
    vendor: ownVendor ?? builtin?.vendor ?? "Zelvorant",
    // The brand follows the gateway's own vendor: an entry without one shows the router glyph.
    brand: brandFromVendor(ownVendor ?? "", id),
    contextWindow: ownContext ?? builtin?.contextWindow ?? 200000,
    quotaMultiplier: number(entry, "quota_multiplier") ?? builtin?.quotaMultiplier ?? 1,
    supportsReasoning:
      typeof reasoning === "boolean" ? reasoning : (builtin?.supportsReasoning ?? true),
    status: text(entry, "status") ?? "online",
    tagline: statusMessage
      ? statusMessage
      : (builtin?.tagline ??
        `${ownVendor ?? "AI"} · ${translate("gatewayError.context")} ${Math.round((ownContext ?? 200000) / 1000)}K`),
  };
  if (builtin?.ollamaTag !== undefined) descriptor.ollamaTag = builtin.ollamaTag;
  if (builtin?.ramHint !== undefined) descriptor.ramHint = builtin.ramHint;
  if (builtin?.tier !== undefined) descriptor.tier = builtin.tier;
  if (builtin?.localFamily !== undefined) descriptor.localFamily = builtin.localFamily;
  return descriptor;
}

/**
 * The base model list built from the gateway's managed list (the parsed body
 * of its answer, or null when the request failed). Anything unusable gives the
 * built-in list; the router entry is always the program's own, first; the
 * local catalogue is merged in.
 */
export function buildBaseModelList(body: unknown): ModelDescriptor[] {
  const data = isEntry(body) ? body["data"] : undefined;
  if (!Array.isArray(data) || data.length === 0) return [...BUILTIN_MODELS];
  const entries = data.filter(
    (entry): entry is Entry & { id: string } =>
      isEntry(entry) && typeof entry["id"] === "string" && entry["id"] !== "",
  );
  // A list of nothing but malformed entries is as unusable as an empty one.
  if (entries.length === 0) return [...BUILTIN_MODELS];
  const mapped = entries.map(mapManagedEntry).filter((model) => model.id !== "auto");
  return mergeLocalCatalog([AUTO_MODEL, ...mapped]);
}

const TIERS = new Set<string>(["light", "balanced", "pro"]);

function cachedDescriptor(value: unknown): ModelDescriptor | null {
  if (!isEntry(value)) return null;
  const {
    id,
    name,
    shortLabel,
    vendor,
    brand,
    contextWindow,
    quotaMultiplier,
    supportsReasoning,
    status,
    tagline,
  } = value;
  if (
    typeof id !== "string" ||
    id === "" ||
    typeof name !== "string" ||
    typeof shortLabel !== "string" ||
    typeof vendor !== "string" ||
    typeof brand !== "string" ||
    typeof contextWindow !== "number" ||
    typeof quotaMultiplier !== "number" ||
    typeof supportsReasoning !== "boolean" ||
    typeof status !== "string" ||
    typeof tagline !== "string"
  ) {
    return null;
  }
  const model: ModelDescriptor = {
    id,
    name,
    shortLabel,
    vendor,
    brand,
    contextWindow,
    quotaMultiplier,
    supportsReasoning,
    status,
    tagline,
  };
  if (typeof value["ollamaTag"] === "string") model.ollamaTag = value["ollamaTag"];
  if (typeof value["ramHint"] === "string") model.ramHint = value["ramHint"];
  if (typeof value["tier"] === "string" && TIERS.has(value["tier"]))
    model.tier = value["tier"] as LocalTier;
  if (typeof value["localFamily"] === "string") model.localFamily = value["localFamily"];
  return model;
}

/**
 * The base list kept in the `cached_models` preference, merged with the local
 * catalogue; null when the text does not parse or holds no usable model, so
 * that the caller keeps the built-in list.
 */
export function modelsFromCache(json: string): ModelDescriptor[] | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(json);
  } catch {
    return null;
  }
  if (!Array.isArray(parsed)) return null;
  const models = parsed
    .map(cachedDescriptor)
    .filter((model): model is ModelDescriptor => model !== null);
  return models.length > 0 ? mergeLocalCatalog(models) : null;
}
