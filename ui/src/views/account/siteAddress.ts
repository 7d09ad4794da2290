import { DEFAULT_GATEWAY_URL } from "../../gateway/gatewayUrl";

/** The development web site that pairs with a gateway on this machine. */
export const LOCAL_SITE_URL = "http://127.0.0.1:3000";

/**
 * The web site that serves the browser sign-in for a gateway address: the
 * local development site for a gateway on this machine, else the product's
 * site.
 *
 * @example signInSiteUrl("http://localhost:8787/") // "http://127.0.0.1:3000"
 * @example signInSiteUrl("https://gw.example.test") // the product's site
 */
export function signInSiteUrl(gatewayUrl: string | null | undefined): string {
  const address = (gatewayUrl ?? "").trim().replace(/\/+$/, "");
  return address.includes("127.0.0.1") || address.includes("localhost")
    ? LOCAL_SITE_URL
    : DEFAULT_GATEWAY_URL;
}

/** The host part of a site address ("zelvorant.dev"), or the address itself when it does not parse. */
export function siteDomain(siteUrl: string): string {
  try {
    return new URL(siteUrl).host;
  } catch {
    return siteUrl;
  }
}

/** An example e-mail address at the product's domain, for the e-mail placeholder. */
export const EXAMPLE_EMAIL = `you@${siteDomain(DEFAULT_GATEWAY_URL)}`;
