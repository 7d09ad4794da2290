import type { ChatTurnMessage, RouteMeta } from "../gateway/chatStream";
import { streamServerChat } from "../gateway/serverClient";
import { serverFetch, type ServerFetch } from "../gateway/serverTransport";
import { translate } from "../i18n/localeState";
import { parseServerModelId, serverKeyName, type ModelServer } from "./modelServers";
import { serverFailureText } from "./serverFailure";

/** A turn answered by one of the user's servers; `server` is null once it was removed. */
export interface ServerTurnRoute {
  modelId: string;
  model: string;
  server: ModelServer | null;
}

/** The server route of a model id; null for models that are not a server's. */
export function serverTurnRoute(
  modelId: string,
  servers: readonly ModelServer[],
): ServerTurnRoute | null {
  const parsed = parseServerModelId(modelId);
  if (!parsed) return null;
  return {
    modelId,
    model: parsed.model,
    server: servers.find((server) => server.id === parsed.serverId) ?? null,
  };
}

/**
 * The routing meta of a server's reply, in the gateway's shape, so every
 * stored reply carries the same members.
 */
export function serverRouteMeta(route: ServerTurnRoute): RouteMeta {
  const name = route.server?.name ?? "";
  return {
    requested_model: route.modelId,
    resolved_model: route.modelId,
    resolved_label: `${route.model} (${name})`,
    route_reason: name,
    is_live_provider: true,
    quota_units: 0,
  };
}

/** Streams a turn's reply from the route's server. */
export async function streamServerTurn(
  route: ServerTurnRoute,
  messages: readonly ChatTurnMessage[],
  onDelta: (text: string) => void,
  signal: AbortSignal,
  idleMs: number,
  fetcher: ServerFetch = serverFetch(),
): Promise<void> {
  const { server } = route;
  if (!server) throw new Error(translate("servers.error.gone"));
  await streamServerChat({
    endpoint: { baseUrl: server.baseUrl, keyName: server.hasKey ? serverKeyName(server.id) : null },
    model: route.model,
    messages,
    fetcher,
    onDelta,
    signal,
    idleMs,
  });
}

/** The text a failed server turn shows. */
export function serverTurnFailureText(error: unknown, route: ServerTurnRoute): string {
  if (!route.server) return translate("servers.error.gone");
  return serverFailureText(error, {
    name: route.server.name,
    baseUrl: route.server.baseUrl,
    model: route.model,
  });
}
