import { storedText } from "../../i18n";
import { modelShortLabel } from "../../models/catalogText";
import type { ModelDescriptor } from "../../models/modelDescriptor";
import type { ChatMessage } from "../../shell/sessions";

/** A message as the chat views show it. */
export type ChatReply = ChatMessage;

/** A text member of a reply's routing meta, or undefined when it has none. */
export function routeText(meta: unknown, key: string): string | undefined {
  if (typeof meta !== "object" || meta === null) return undefined;
  const value = (meta as Record<string, unknown>)[key];
  return typeof value === "string" && value !== "" ? value : undefined;
}

export interface ReplyHeader {
  brand: string;
  label: string;
  reason: string | undefined;
}

/**
 * What a reply's header shows: the glyph of the model the gateway resolved (else
 * of the reply's own model; the router's when neither is known), the resolved
 * label (else the model's name, short in compact form, else "Zelvorant") and the
 * routing reason.
 */
export function replyHeader(
  message: ChatReply,
  models: readonly ModelDescriptor[],
  compact: boolean,
): ReplyHeader {
  const resolved = routeText(message.routeMeta, "resolved_model");
  // The studio's own local reason reads in the user's language; a gateway's, as sent.
  const reason = routeText(message.routeMeta, "route_reason");
  const model =
    (resolved === undefined ? undefined : models.find((entry) => entry.id === resolved)) ??
    models.find((entry) => entry.id === message.modelId);
  const name = model && (compact ? modelShortLabel(model) : model.name);
  return {
    brand: model?.brand ?? "router",
    label: routeText(message.routeMeta, "resolved_label") ?? (name || "Zelvorant"),
    reason: reason === undefined ? undefined : storedText("routeReason.local", reason),
  };
}
