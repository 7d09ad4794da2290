import {
  ServerAnswerError,
  ServerHttpError,
  ServerStreamCutError,
  ServerUnreachableError,
} from "../gateway/serverClient";
import { StreamIdleError } from "../gateway/streamIdle";
import { translate } from "../i18n/localeState";
import type { TextKey } from "../i18n/table/ru";

/** What a failure text names: the server, its address, and the model asked for. */
export interface ServerFailureContext {
  name: string;
  baseUrl: string;
  model?: string;
}

function filled(key: TextKey, values: Record<string, string | number>): string {
  return translate(key).replace(/\{(\w+)\}/g, (place, name: string) =>
    name in values ? String(values[name]) : place,
  );
}

const UNKNOWN_MODEL_CODES = new Set(["model_not_found", "model_not_available"]);

function httpText(error: ServerHttpError, context: ServerFailureContext, path: string): string {
  const { status, serverMessage, code } = error;
  const values = { name: context.name, status, model: context.model ?? "" };
  if (status === 401 || status === 403) return filled("servers.error.unauthorized", values);
  const unknownModel =
    context.model !== undefined &&
    (UNKNOWN_MODEL_CODES.has(code ?? "") ||
      (status === 404 && code !== "unknown_url") ||
      /model.*(not found|does not exist|not exist|unknown)/i.test(serverMessage ?? ""));
  if (unknownModel) return filled("servers.error.unknownModel", values);
  if (status === 404)
    return filled("servers.error.notFound", { ...values, url: context.baseUrl + path });
  return serverMessage
    ? filled("servers.error.http", { ...values, message: serverMessage })
    : filled("servers.error.httpBare", values);
}

/**
 * The text a failed request to a user's server shows, in the interface's
 * language: unreachable, the key refused (401/403), an unknown model, any
 * other status with the server's own message when it sent one, a silent or
 * cut stream, a models list in another shape.
 *
 * @example serverFailureText(new ServerHttpError(401, null, null), { name: "vLLM", baseUrl: "http://h" })
 * // "Сервер «vLLM» отклонил ключ API (код 401). …"
 */
export function serverFailureText(error: unknown, context: ServerFailureContext): string {
  const path = context.model === undefined ? "/v1/models" : "/v1/chat/completions";
  if (error instanceof ServerHttpError) return httpText(error, context, path);
  if (error instanceof StreamIdleError) {
    return filled("servers.error.idle", {
      name: context.name,
      seconds: Math.max(1, Math.round(error.idleMs / 1000)),
    });
  }
  if (error instanceof ServerStreamCutError)
    return filled("servers.error.cut", { name: context.name });
  if (error instanceof ServerAnswerError)
    return filled("servers.error.badList", { name: context.name });
  if (error instanceof ServerUnreachableError || error instanceof TypeError) {
    return filled("servers.error.unreachable", { name: context.name, url: context.baseUrl });
  }
  return error instanceof Error && error.message ? error.message : String(error);
}
