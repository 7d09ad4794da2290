import { LOCAL_CATALOG, LOCAL_FAMILIES, type LocalFamily } from "../../../models/localCatalog";
import type { ModelDescriptor } from "../../../models/modelDescriptor";
import { isOllamaTagInstalled } from "../../../models/modelRules";
import { DEFAULT_OLLAMA_URL } from "../../../models/ollamaUrl";
import type { OllamaModelInfo, PullProgress } from "../../../models/ollamaTypes";
import type { BannerMessage } from "../settingsTypes";
import { fillText } from "../../../i18n";
import { OLLAMA_TEXT } from "./ollamaTexts";

export type OllamaFilter = "all" | "installed" | "light" | "code";

/** The filters, in the order of the filter row. */
export const OLLAMA_FILTERS: readonly OllamaFilter[] = ["all", "installed", "light", "code"];

const CODE_WORDS = ["coder", "devstral", "код", "deepseek"];

/**
 * The name a catalogue entry is downloaded under: its Ollama tag, else its id.
 *
 * @example catalogTag({ ...entry, ollamaTag: "qwen3:4b" }) // "qwen3:4b"
 */
export function catalogTag(entry: ModelDescriptor): string {
  return entry.ollamaTag || entry.id;
}

/**
 * Whether a catalogue entry passes a filter, given the installed names.
 *
 * @example passesFilter(devstral, "code", []) // true
 * @example passesFilter(devstral, "installed", ["devstral:latest"]) // true
 */
export function passesFilter(
  entry: ModelDescriptor,
  filter: OllamaFilter,
  installedNames: readonly string[],
): boolean {
  switch (filter) {
    case "all":
      return true;
    case "installed":
      return isOllamaTagInstalled(installedNames, entry.ollamaTag);
    case "light":
      return entry.tier === "light";
    case "code": {
      const text = `${entry.id} ${entry.name} ${entry.tagline}`.toLowerCase();
      return CODE_WORDS.some((word) => text.includes(word));
    }
  }
}

export interface CatalogGroup {
  family: LocalFamily;
  entries: ModelDescriptor[];
}

/**
 * The catalogue grouped by family, in family order, each holding the entries
 * that pass the filter in catalogue order; families left empty are dropped.
 *
 * @example catalogGroups("installed", ["devstral:latest"]).map((g) => g.family.id) // ["mistral"]
 */
export function catalogGroups(
  filter: OllamaFilter,
  installedNames: readonly string[],
  catalog: readonly ModelDescriptor[] = LOCAL_CATALOG,
  families: readonly LocalFamily[] = LOCAL_FAMILIES,
): CatalogGroup[] {
  return families
    .map((family) => ({
      family,
      entries: catalog.filter(
        (entry) => entry.localFamily === family.id && passesFilter(entry, filter, installedNames),
      ),
    }))
    .filter((group) => group.entries.length > 0);
}

/**
 * How many catalogue entries are installed.
 *
 * @example installedCatalogCount(["devstral:latest", "qwen3:4b", "my-model"]) // 2
 */
export function installedCatalogCount(
  installedNames: readonly string[],
  catalog: readonly ModelDescriptor[] = LOCAL_CATALOG,
): number {
  return catalog.filter((entry) => isOllamaTagInstalled(installedNames, entry.ollamaTag)).length;
}

/**
 * The installed models that match no catalogue tag, in their order.
 *
 * @example otherModels([{ name: "devstral:latest" }, { name: "my-model" }]) // [{ name: "my-model" }]
 */
export function otherModels(
  installed: readonly OllamaModelInfo[],
  catalog: readonly ModelDescriptor[] = LOCAL_CATALOG,
): OllamaModelInfo[] {
  return installed.filter(
    (model) => !catalog.some((entry) => isOllamaTagInstalled([model.name], entry.ollamaTag)),
  );
}

/**
 * Whether the address field differs from the default address (the reset link shows).
 *
 * @example showsResetLink("  http://127.0.0.1:11434 ") // false
 * @example showsResetLink("127.0.0.1:11434") // true
 */
export function showsResetLink(field: string): boolean {
  return field.trim() !== DEFAULT_OLLAMA_URL;
}

/**
 * The address a check uses: the trimmed field, or the default when it is empty.
 *
 * @example addressToCheck("  ") // "http://127.0.0.1:11434"
 */
export function addressToCheck(field: string): string {
  return field.trim() || DEFAULT_OLLAMA_URL;
}

/**
 * The status pill's text.
 *
 * @example statusPillText(true, 3) // "Ollama запущен · 3 мод."
 * @example statusPillText(false, 0) // "Не обнаружен"
 */
export function statusPillText(online: boolean, count: number): string {
  if (!online) return OLLAMA_TEXT.statusOffline;
  return count > 0 ? fillText(OLLAMA_TEXT.statusModels, { count }) : OLLAMA_TEXT.statusOnline;
}

/**
 * How far a download's bar is filled, in per cent: the percent but at least 6,
 * or 12 while no percent is known.
 *
 * @example progressFill({ status: "connecting", percent: 0, label: "", done: false }) // 6
 * @example progressFill({ status: "pulling manifest", label: "", done: false }) // 12
 */
export function progressFill(progress: PullProgress): number {
  if (typeof progress.percent !== "number") return 12;
  return Math.min(100, Math.max(6, progress.percent));
}

/**
 * The command line that downloads a model by hand.
 *
 * @example pullCommand("qwen3:4b") // "ollama pull qwen3:4b"
 */
export function pullCommand(tag: string): string {
  return `ollama pull ${tag}`;
}

/**
 * The banner after a check of the address (given as typed, trimmed).
 *
 * @example checkReport("127.0.0.1:9", false, 0).kind // "err"
 */
export function checkReport(address: string, online: boolean, count: number): BannerMessage {
  return online
    ? { kind: "ok", text: fillText(OLLAMA_TEXT.probeOk, { address, count }) }
    : {
        kind: "err",
        text: fillText(OLLAMA_TEXT.probeFailed, { address }),
      };
}

/**
 * The banner text after a download of `tag` ended.
 *
 * @example downloadReport("qwen3:4b", { kind: "cancelled" }) // "Загрузка qwen3:4b отменена."
 */
export function downloadReport(
  tag: string,
  outcome: { kind: "installed" } | { kind: "cancelled" } | { kind: "failed"; error: unknown },
): BannerMessage {
  switch (outcome.kind) {
    case "installed":
      return {
        kind: "ok",
        text: fillText(OLLAMA_TEXT.installedReport, { tag }),
      };
    case "cancelled":
      return { kind: "ok", text: fillText(OLLAMA_TEXT.cancelledReport, { tag }) };
    case "failed":
      return { kind: "err", text: failureText(tag, outcome.error) };
  }
}

/**
 * The text of a failed download: the error's message, else a fixed text.
 *
 * @example failureText("qwen3:4b", new Error("")) // "Не удалось скачать qwen3:4b"
 */
export function failureText(tag: string, error: unknown): string {
  const message = error instanceof Error ? error.message : typeof error === "string" ? error : "";
  return message || fillText(OLLAMA_TEXT.downloadFailed, { tag });
}
