import type { ControlScript, DoubleHandle } from "./doubles/script.mjs";

export interface GatewayAccountSeed {
  name: string;
  email: string;
  password: string;
}

export interface GatewayScript extends ControlScript {
  accounts?: GatewayAccountSeed[];
  /** Entries of the managed model list, served as given. */
  models?: unknown[];
  /** Replies used, in order, before the double falls back to echoing. */
  chatReplies?: string[];
  /** Characters per streamed fragment. */
  chatChunkSize?: number;
  chatDelayMs?: number;
  /** An e-mail whose account /auth/desktop signs in without a form; null turns it off. */
  autoSignIn?: string | null;
}

export interface GatewayDouble extends DoubleHandle<GatewayScript> {
  /** The web site; the gateway's own address when no site port was asked for. */
  siteUrl: string;
}

export function startGatewayDouble(options?: {
  host?: string;
  port?: number;
  sitePort?: number | null;
  accounts?: GatewayAccountSeed[];
  autoSignIn?: string | null;
}): Promise<GatewayDouble>;
