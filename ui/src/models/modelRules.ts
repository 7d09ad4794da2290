import { LOCAL_CATALOG } from "./localCatalog";
import type { ModelDescriptor } from "./modelDescriptor";

/**
 * Whether a model runs in the local runtime: it has an Ollama tag, the "local"
 * brand, or an id beginning "local-".
 *
 * @example isLocalModel({ ...descriptor, id: "local-devstral" }) // true
 */
export function isLocalModel(model: ModelDescriptor | null | undefined): boolean {
  if (!model) return false;
  return Boolean(model.ollamaTag) || model.brand === "local" || model.id.startsWith("local-");
}

const CATALOG_IDS = new Set(LOCAL_CATALOG.map((model) => model.id));

/**
 * The non-local entries of `list` in their order, then the whole local
 * catalogue, then the local entries of `list` that the catalogue lacks. A
 * catalogue entry always wins over a list entry with the same id; applying it
 * twice gives the same list.
 */
export function mergeLocalCatalog(list: readonly ModelDescriptor[]): ModelDescriptor[] {
  const cloud = list.filter((model) => !isLocalModel(model));
  const extraLocal = list.filter((model) => isLocalModel(model) && !CATALOG_IDS.has(model.id));
  return [...cloud, ...LOCAL_CATALOG, ...extraLocal];
}

const VENDOR_BRANDS = [
  "anthropic",
  "openai",
  "google",
  "xai",
  "deepseek",
  "zhipu",
  "moonshot",
  "tencent",
] as const;

/**
 * The glyph key for a gateway entry.
 *
 * @example brandFromVendor("Anthropic PBC", "claude-5.5") // "anthropic"
 * @example brandFromVendor("", "claude-5.5") // "router"
 */
export function brandFromVendor(vendor: string, id: string): string {
  if (id === "auto") return "router";
  const lower = vendor.toLowerCase();
  const brand = VENDOR_BRANDS.find((word) => lower.includes(word));
  if (brand) return brand;
  if (lower.includes("local") || id.startsWith("local")) return "local";
  return "router";
}

const LATEST = ":latest";

/**
 * Whether an installed Ollama name matches a catalogue tag, ignoring case,
 * surrounding blanks and an implied ":latest".
 *
 * @example isOllamaTagInstalled(["devstral:latest"], "devstral") // true
 * @example isOllamaTagInstalled(["llama3.1:8b-instruct-q8_0"], "llama3.1:8b") // false
 */
export function isOllamaTagInstalled(
  installed: readonly string[],
  tag: string | null | undefined,
): boolean {
  const wanted = (tag ?? "").trim().toLowerCase();
  if (!wanted || installed.length === 0) return false;
  return installed.some((entry) => {
    const name = entry.trim().toLowerCase();
    if (!name) return false;
    if (name === wanted) return true;
    if (!wanted.includes(":") && name === wanted + LATEST) return true;
    return name.endsWith(LATEST) && name.slice(0, -LATEST.length) === wanted;
  });
}
