import { listOllamaModels } from "../../models/ollamaClient";
import { saveOllamaUrl } from "../../models/ollamaUrl";
import type { StoreAccess } from "./storeAccess";

type LocalModelAccess = Pick<StoreAccess, "state" | "set">;

/** Asks the local runtime, at the given or the held address, which models it has. */
export async function refreshOllamaState(
  access: LocalModelAccess,
  address?: string,
): Promise<{ online: boolean; count: number }> {
  const result = await listOllamaModels(address ?? access.state().ollamaUrl);
  access.set({ ollamaOnline: result.online, ollamaModels: result.models });
  return { online: result.online, count: result.models.length };
}

/** Keeps the local runtime's address, as it is stored. */
export function setOllamaUrl(access: LocalModelAccess, address: string): void {
  access.set({ ollamaUrl: saveOllamaUrl(address) });
}
