import product from "../../../config/product.json";

/** The product's web site, which is also the gateway's default base URL. */
export const DEFAULT_GATEWAY_URL: string = product.siteUrl;

/**
 * The gateway address without surrounding blanks and trailing slashes; an
 * empty or blank address gives the default.
 *
 * @example normalizeGatewayUrl("  http://127.0.0.1:8787/// ") // "http://127.0.0.1:8787"
 */
export function normalizeGatewayUrl(value?: string | null): string {
  const trimmed = (value ?? "").trim().replace(/\/+$/, "");
  return trimmed === "" ? DEFAULT_GATEWAY_URL : trimmed;
}

/** JSON content type, plus the bearer token when one is given. */
export function gatewayHeaders(token?: string | null): Record<string, string> {
  const headers: Record<string, string> = { "Content-Type": "application/json" };
  if (token) headers["Authorization"] = `Bearer ${token}`;
  return headers;
}

/** A failed gateway operation; the message is the text to show the user. */
export class GatewayError extends Error {
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message);
    this.name = "GatewayError";
  }
}
