import type { ModelDescriptor } from "./modelDescriptor";

/** One OpenAI-compatible server the user added; its key lives in a secret preference. */
export interface ModelServer {
  id: string;
  name: string;
  /** The API's base address without a trailing "/" or "/v1", e.g. "http://127.0.0.1:8080". */
  baseUrl: string;
  /** Whether a key is kept for it (the key itself is never held here). */
  hasKey: boolean;
}

/** What is known of a server's models: asked, listed, or the failure's text. */
export type ServerModels =
  | { status: "loading"; models: string[] }
  | { status: "ready"; models: string[] }
  | { status: "failed"; models: string[]; error: string };

/** The preference holding the servers (no secrets) as JSON. */
export const MODEL_SERVERS_KEY = "model_servers";
/** Every server's key preference begins so; the core sends no other secret to a server. */
export const SERVER_KEY_PREFIX = "zv_secret_model_server_";
/** The id of a server's model in the pickers and the sessions: prefix, server id, "/", model. */
export const SERVER_MODEL_PREFIX = "server:";

/** The secret preference that holds a server's key. */
export function serverKeyName(serverId: string): string {
  return SERVER_KEY_PREFIX + serverId;
}

/** A fresh server id: lower-case letters and digits, safe inside a preference key. */
export function newServerId(random: () => number = Math.random, now: number = Date.now()): string {
  const tail = Math.floor(random() * 36 ** 6)
    .toString(36)
    .padStart(6, "0");
  return `${now.toString(36)}${tail}`;
}

export type ServerAddressCheck = { ok: true; baseUrl: string } | { ok: false };

/**
 * Checks a server address as typed: http or https, a host, no user name or
 * password (they would sit in the preferences in the clear), no query or
 * fragment. The base is kept without trailing slashes and without a final
 * "/v1", so both forms that servers document work.
 *
 * @example checkServerAddress(" http://127.0.0.1:8080/v1/ ") // { ok: true, baseUrl: "http://127.0.0.1:8080" }
 */
export function checkServerAddress(text: string): ServerAddressCheck {
  const trimmed = text.trim();
  const control = Array.from(trimmed).some((character) => {
    const code = character.charCodeAt(0);
    return code <= 0x20 || code === 0x7f;
  });
  if (!/^https?:\/\//i.test(trimmed) || control) return { ok: false };
  let url: URL;
  try {
    url = new URL(trimmed);
  } catch {
    return { ok: false };
  }
  if (url.hostname === "" || url.username !== "" || url.password !== "") return { ok: false };
  if (url.search !== "" || url.hash !== "" || trimmed.includes("?") || trimmed.includes("#")) {
    return { ok: false };
  }
  // The typed text, not the URL's own form: a host's case and a port stay as written.
  const base = trimmed.replace(/\/+$/, "").replace(/\/v1$/i, "").replace(/\/+$/, "");
  return { ok: true, baseUrl: base };
}

function isServer(value: unknown): value is ModelServer {
  if (typeof value !== "object" || value === null) return false;
  const entry = value as Partial<ModelServer>;
  return (
    typeof entry.id === "string" &&
    /^[a-z0-9]{1,40}$/.test(entry.id) &&
    typeof entry.name === "string" &&
    typeof entry.baseUrl === "string" &&
    checkServerAddress(entry.baseUrl).ok
  );
}

/** The servers of the stored preference; entries that do not read are left out. */
export function parseModelServers(text: string | null | undefined): ModelServer[] {
  if (!text) return [];
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  const seen = new Set<string>();
  const servers: ModelServer[] = [];
  for (const entry of value) {
    if (!isServer(entry) || seen.has(entry.id)) continue;
    seen.add(entry.id);
    servers.push({
      id: entry.id,
      name: entry.name,
      baseUrl: entry.baseUrl,
      hasKey: (entry as { hasKey?: unknown }).hasKey === true,
    });
  }
  return servers;
}

/** The id of a server's model. */
export function serverModelId(serverId: string, model: string): string {
  return `${SERVER_MODEL_PREFIX}${serverId}/${model}`;
}

/**
 * The server and the model of a server model id; null for any other id.
 *
 * @example parseServerModelId("server:abc/org/model:7b") // { serverId: "abc", model: "org/model:7b" }
 */
export function parseServerModelId(id: string): { serverId: string; model: string } | null {
  if (!id.startsWith(SERVER_MODEL_PREFIX)) return null;
  const rest = id.slice(SERVER_MODEL_PREFIX.length);
  const slash = rest.indexOf("/");
  if (slash <= 0 || slash === rest.length - 1) return null;
  return { serverId: rest.slice(0, slash), model: rest.slice(slash + 1) };
}

/** The descriptor of a server's model: free of the account's quota, grouped under the server. */
export function serverModelDescriptor(server: ModelServer, model: string): ModelDescriptor {
  const slash = model.lastIndexOf("/");
  const short = slash >= 0 ? model.slice(slash + 1) : model;
  return {
    id: serverModelId(server.id, model),
    name: model,
    shortLabel: short || model,
    vendor: server.name,
    brand: "server",
    contextWindow: 0,
    quotaMultiplier: 0,
    supportsReasoning: false,
    status: "online",
    tagline: server.name,
    serverId: server.id,
  };
}

/** Every listed model of every server, server by server in the order they were added. */
export function serverModelDescriptors(
  servers: readonly ModelServer[],
  models: Readonly<Record<string, ServerModels>>,
): ModelDescriptor[] {
  const list: ModelDescriptor[] = [];
  for (const server of servers) {
    const seen = new Set<string>();
    for (const model of models[server.id]?.models ?? []) {
      if (seen.has(model)) continue;
      seen.add(model);
      list.push(serverModelDescriptor(server, model));
    }
  }
  return list;
}
