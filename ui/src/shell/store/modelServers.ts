import { isNativeShell, localSetKv } from "../../bridge";
import { listServerModels } from "../../gateway/serverClient";
import { serverFetch, type ServerFetch } from "../../gateway/serverTransport";
import type { TextKey } from "../../i18n";
import {
  checkServerAddress,
  MODEL_SERVERS_KEY,
  newServerId,
  parseModelServers,
  serverKeyName,
  type ModelServer,
  type ServerModels,
} from "../../models/modelServers";
import { serverFailureText } from "../../models/serverFailure";
import { readBrowserPreference, writePreference } from "../preferences";
import type { StoreAccess } from "./storeAccess";

type ServerAccess = Pick<StoreAccess, "state" | "set">;

/** What the settings form sends: a new server (no id) or changes to one. */
export interface ServerDraft {
  id?: string | undefined;
  name: string;
  address: string;
  /** A new key; empty keeps the saved one. */
  key: string;
  /** Forget the saved key (a new key, when given, wins). */
  removeKey?: boolean;
}

/** The longest server name kept. */
export const SERVER_NAME_LIMIT = 60;

/** Why a draft cannot be saved, as a text key; null when it can. */
export function draftProblem(draft: ServerDraft, servers: readonly ModelServer[]): TextKey | null {
  const name = draft.name.trim();
  if (name === "" || Array.from(name).length > SERVER_NAME_LIMIT) return "servers.error.name";
  const lower = name.toLocaleLowerCase();
  if (servers.some((s) => s.id !== draft.id && s.name.toLocaleLowerCase() === lower)) {
    return "servers.error.nameTaken";
  }
  if (!checkServerAddress(draft.address).ok) return "servers.error.url";
  return null;
}

/**
 * Keeps a server's key: in the core's protected preferences inside the
 * studio, in the browser storage outside it. An empty key forgets it.
 */
function writeServerKey(serverId: string, key: string): void {
  const name = serverKeyName(serverId);
  if (isNativeShell()) {
    localSetKv(name, key).catch(() => undefined);
    return;
  }
  try {
    if (key === "") globalThis.localStorage.removeItem(name);
    else globalThis.localStorage.setItem(name, key);
  } catch {
    // A key that cannot be kept only lasts for this run.
  }
}

/** The servers the user added, their models, and their editing. */
export class ModelServerActions {
  /** Per server, the latest listing asked for: an older answer is dropped. */
  private readonly asked = new Map<string, number>();
  private asks = 0;

  constructor(
    private readonly access: ServerAccess,
    private readonly fetcher: () => ServerFetch = serverFetch,
  ) {}

  /** The servers of the stored preference (outside the studio, of the browser storage). */
  load(stored: string | null | undefined = readBrowserPreference(MODEL_SERVERS_KEY)): void {
    const servers = parseModelServers(stored);
    this.access.set({ modelServers: servers });
    for (const server of servers) void this.refresh(server.id);
  }

  /** Lists one server's models again; the state shows the listing, then its result. */
  async refresh(serverId: string): Promise<void> {
    const server = this.server(serverId);
    if (!server) return;
    const ask = ++this.asks;
    this.asked.set(serverId, ask);
    const previous = this.access.state().serverModels[serverId]?.models ?? [];
    this.setModels(serverId, { status: "loading", models: previous });
    let result: ServerModels;
    try {
      const models = await listServerModels(
        { baseUrl: server.baseUrl, keyName: server.hasKey ? serverKeyName(server.id) : null },
        this.fetcher(),
      );
      result = { status: "ready", models };
    } catch (error) {
      const text = serverFailureText(error, { name: server.name, baseUrl: server.baseUrl });
      result = { status: "failed", models: [], error: text };
    }
    if (this.asked.get(serverId) !== ask || !this.server(serverId)) return;
    this.setModels(serverId, result);
  }

  /** Adds or changes a server; the text key of the problem when the draft is refused. */
  save(draft: ServerDraft): { problem: TextKey } | { server: ModelServer } {
    const servers = this.access.state().modelServers;
    const problem = draftProblem(draft, servers);
    if (problem) return { problem };
    const address = checkServerAddress(draft.address);
    if (!address.ok) return { problem: "servers.error.url" };
    const existing = draft.id ? servers.find((s) => s.id === draft.id) : undefined;
    const id = existing?.id ?? newServerId();
    let hasKey = existing?.hasKey ?? false;
    if (draft.key.trim() !== "") {
      writeServerKey(id, draft.key.trim());
      hasKey = true;
    } else if (draft.removeKey && hasKey) {
      writeServerKey(id, "");
      hasKey = false;
    }
    const server: ModelServer = { id, name: draft.name.trim(), baseUrl: address.baseUrl, hasKey };
    const next = existing ? servers.map((s) => (s.id === id ? server : s)) : [...servers, server];
    this.store(next);
    void this.refresh(id);
    return { server };
  }

  /** Forgets a server, its key and its models. */
  remove(serverId: string): void {
    const servers = this.access.state().modelServers;
    const server = servers.find((s) => s.id === serverId);
    if (!server) return;
    if (server.hasKey) writeServerKey(serverId, "");
    this.asked.delete(serverId);
    this.store(servers.filter((s) => s.id !== serverId));
    this.access.set((state) => ({
      serverModels: Object.fromEntries(
        Object.entries(state.serverModels).filter(([id]) => id !== serverId),
      ),
    }));
  }

  private server(id: string): ModelServer | undefined {
    return this.access.state().modelServers.find((s) => s.id === id);
  }

  private store(servers: ModelServer[]): void {
    this.access.set({ modelServers: servers });
    writePreference(MODEL_SERVERS_KEY, JSON.stringify(servers));
  }

  private setModels(serverId: string, models: ServerModels): void {
    this.access.set((state) => ({ serverModels: { ...state.serverModels, [serverId]: models } }));
  }
}
