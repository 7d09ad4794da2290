import { fillText, translate } from "../i18n";
import { buildBaseModelList } from "../models/managedModels";
import { BUILTIN_MODELS } from "../models/builtinModels";
import type { ModelDescriptor } from "../models/modelDescriptor";
import {
  readAccountInfo,
  readDevices,
  type AccountInfo,
  type DeviceInfo,
  type PairCode,
  type SignInResult,
} from "./accountTypes";
import { probeGatewayHealth } from "./gatewayProbe";
import { GatewayError, gatewayHeaders, normalizeGatewayUrl } from "./gatewayUrl";
import { isRecord } from "./serverEvents";

const JSON_ONLY = { "Content-Type": "application/json" };

function endpoint(address: string | null | undefined, path: string): string {
  return normalizeGatewayUrl(address) + path;
}

/** Lets go of a body that will not be read, so the connection is freed. */
function discard(response: Response): void {
  response.body?.cancel().catch(() => undefined);
}

/** JSON text parsed; undefined when it does not parse. */
function parseJson(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

/** The body parsed as JSON; undefined when it cannot be read or parsed. */
async function readJson(response: Response): Promise<unknown> {
  try {
    return parseJson(await response.text());
  } catch {
    return undefined;
  }
}

/** The body as a JSON object; an empty object for anything else. */
async function readObject(response: Response): Promise<Record<string, unknown>> {
  const body = await readJson(response);
  return isRecord(body) ? body : {};
}

function errorText(body: Record<string, unknown>): string | undefined {
  const error = body["error"];
  return typeof error === "string" && error !== "" ? error : undefined;
}

/**
 * One acting request: a non-2xx status fails with the body's `error` text or
 * the fixed text; a network error passes on unchanged.
 */
async function act(
  url: string,
  init: RequestInit,
  fixedText: (status: number) => string,
): Promise<{ body: Record<string, unknown>; status: number }> {
  const response = await fetch(url, init);
  const body = await readObject(response);
  if (!response.ok)
    throw new GatewayError(errorText(body) ?? fixedText(response.status), response.status);
  return { body, status: response.status };
}

function signInResult(
  { body, status }: { body: Record<string, unknown>; status: number },
  fixedText: (status: number) => string,
): SignInResult {
  const token = body["token"];
  // A success without a token would sign the user in with nothing; it is a failure.
  if (typeof token !== "string" || token === "") throw new GatewayError(fixedText(status), status);
  const user = body["user"];
  const name = isRecord(user) && typeof user["name"] === "string" ? user["name"] : "";
  return { token, user: { name } };
}

/** Whether the gateway answers its health check with 2xx within 2.5 seconds. Never fails. */
export async function checkGatewayHealth(address?: string | null): Promise<boolean> {
  return (await probeGatewayHealth(address)).ok;
}

/** The base model list built from the gateway's managed list; the built-in list on any failure. */
export async function fetchManagedModels(address?: string | null): Promise<ModelDescriptor[]> {
  try {
    const response = await fetch(endpoint(address, "/v1/models/managed"));
    if (!response.ok) {
      discard(response);
      return [...BUILTIN_MODELS];
    }
    return buildBaseModelList(await readJson(response));
  } catch {
    return [...BUILTIN_MODELS];
  }
}

export interface AccountResult {
  authenticated: boolean;
  account: AccountInfo | null;
  /** True only when the gateway rejected the token. */
  tokenExpired: boolean;
}

const SIGNED_OUT: AccountResult = { authenticated: false, account: null, tokenExpired: false };
const TOKEN_REJECTED: AccountResult = { authenticated: false, account: null, tokenExpired: true };

/** The signed-in account: the identity check, then the account itself. Never fails. */
export async function fetchAccount(
  address: string | null | undefined,
  token?: string | null,
): Promise<AccountResult> {
  if (!token || token.trim() === "") return { ...SIGNED_OUT };
  try {
    const me = await fetch(endpoint(address, "/v1/auth/me"), { headers: gatewayHeaders(token) });
    if (me.status === 401 || me.status === 403) {
      discard(me);
      return { ...TOKEN_REJECTED };
    }
    if (!me.ok) {
      discard(me);
      return { ...SIGNED_OUT };
    }
    // A body lost to the network is a network error, never a sign that the token ended.
    const identity = parseJson(await me.text());
    if (!isRecord(identity) || identity["authenticated"] !== true) return { ...TOKEN_REJECTED };
    const response = await fetch(endpoint(address, "/v1/account"), {
      headers: gatewayHeaders(token),
    });
    if (!response.ok) {
      discard(response);
      return { ...SIGNED_OUT };
    }
    const envelope = parseJson(await response.text());
    const account =
      isRecord(envelope) && envelope["authenticated"] === true
        ? readAccountInfo(envelope["account"])
        : null;
    return account ? { authenticated: true, account, tokenExpired: false } : { ...SIGNED_OUT };
  } catch {
    return { ...SIGNED_OUT };
  }
}

/** Signs in with e-mail and password. */
export async function signInWithPassword(
  address: string | null | undefined,
  email: string,
  password: string,
): Promise<SignInResult> {
  const fixed = (status: number) => fillText(translate("gatewayError.login"), { status });
  const answer = await act(
    endpoint(address, "/v1/auth/login"),
    { method: "POST", headers: JSON_ONLY, body: JSON.stringify({ email, password }) },
    fixed,
  );
  return signInResult(answer, fixed);
}

/** Creates an account and signs it in. */
export async function registerAccount(
  address: string | null | undefined,
  name: string,
  email: string,
  password: string,
): Promise<SignInResult> {
  const fixed = (status: number) => fillText(translate("gatewayError.register"), { status });
  const answer = await act(
    endpoint(address, "/v1/auth/register"),
    { method: "POST", headers: JSON_ONLY, body: JSON.stringify({ name, email, password }) },
    fixed,
  );
  return signInResult(answer, fixed);
}

/** Signs this device in with a pairing code made on another device. */
export async function pairDevice(
  address: string | null | undefined,
  code: string,
  deviceName: string,
  platform: string,
): Promise<SignInResult> {
  const fixed = (status: number) => fillText(translate("gatewayError.pair"), { status });
  const answer = await act(
    endpoint(address, "/v1/devices/pair"),
    {
      method: "POST",
      headers: JSON_ONLY,
      body: JSON.stringify({ code: code.trim().toUpperCase(), device_name: deviceName, platform }),
    },
    fixed,
  );
  return signInResult(answer, fixed);
}

/** Ends the session at the gateway; every outcome is ignored. */
export async function signOutRemote(
  address: string | null | undefined,
  token?: string | null,
): Promise<void> {
  if (!token) return;
  try {
    const response = await fetch(endpoint(address, "/v1/auth/logout"), {
      method: "POST",
      headers: gatewayHeaders(token),
    });
    discard(response);
  } catch {
    // Signing out locally does not depend on the gateway.
  }
}

/** Creates a one-time pairing code for another device. */
export async function createPairCode(
  address: string | null | undefined,
  token: string,
): Promise<PairCode> {
  const fixed = translate("gatewayError.createCode");
  const answer = await act(
    endpoint(address, "/v1/account/devices/pair-code"),
    { method: "POST", headers: gatewayHeaders(token) },
    () => fixed,
  );
  const code = answer.body["code"];
  if (typeof code !== "string" || code === "") throw new GatewayError(fixed, answer.status);
  return { code };
}

/** The account's connected devices; empty on a bad status or body, a network error passes on. */
export async function listDevices(
  address: string | null | undefined,
  token: string,
): Promise<DeviceInfo[]> {
  const response = await fetch(endpoint(address, "/v1/account/devices"), {
    headers: gatewayHeaders(token),
  });
  if (!response.ok) {
    discard(response);
    return [];
  }
  const body = parseJson(await response.text());
  if (Array.isArray(body)) return readDevices(body);
  return isRecord(body) ? readDevices(body["data"]) : [];
}

/** Disconnects one device from the account. */
export async function removeDevice(
  address: string | null | undefined,
  token: string,
  id: string,
): Promise<void> {
  const response = await fetch(endpoint(address, `/v1/account/devices/${encodeURIComponent(id)}`), {
    method: "DELETE",
    headers: gatewayHeaders(token),
  });
  if (response.ok) {
    discard(response);
    return;
  }
  const body = await readObject(response);
  throw new GatewayError(
    errorText(body) ?? translate("gatewayError.removeDevice"),
    response.status,
  );
}
