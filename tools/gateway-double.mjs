#!/usr/bin/env node
// Development double of the Zelvorant gateway and its web site: accounts in
// memory, password sign-in and registration, the browser sign-in page with its
// PKCE code exchange, pairing codes, devices, quota windows, the managed model
// list and streamed chat replies. Every route can be overridden by a scripted
// answer (see doubles/script.mjs and README.md).

import {
  createHash,
  randomBytes,
  randomInt,
  scryptSync,
  timingSafeEqual,
} from "node:crypto";
import { pathToFileURL } from "node:url";
import {
  ScriptBook,
  applyControl,
  isRecord,
  listOption,
  parseArgs,
  parseJson,
  portOption,
  sendJson,
  sendText,
  serve,
  sleep,
} from "./doubles/script.mjs";
import { homePage, messagePage, signInPage } from "./doubles/site-pages.mjs";

const DESKTOP_CODE_TTL_MS = 5 * 60 * 1000;
const PAIR_CODE_TTL_MS = 10 * 60 * 1000;
const FIVE_HOURS_MS = 5 * 60 * 60 * 1000;
const WEEK_MS = 7 * 24 * 60 * 60 * 1000;
const FIVE_HOUR_LIMIT = 300;
const WEEKLY_LIMIT = 3000;

/** The managed list the double serves until a script replaces it. */
export const DEFAULT_MANAGED_MODELS = [
  {
    id: "auto",
    name: "Gateway Auto",
    short_label: "Auto",
    vendor: "Zelvorant",
    context_window: 2000000,
    quota_multiplier: 1,
    supports_reasoning: true,
    status: "online",
    status_message: "",
  },
  {
    id: "claude-5.5",
    name: "Claude Opus 5.5",
    short_label: "Opus 5.5",
    vendor: "Anthropic",
    context_window: 1000000,
    quota_multiplier: 10,
    supports_reasoning: true,
    status: "online",
    status_message: "",
  },
  {
    id: "claude-sonnet-5.5",
    name: "Claude Sonnet 5.5",
    short_label: "Sonnet 5.5",
    vendor: "Anthropic",
    context_window: 1000000,
    quota_multiplier: 5,
    supports_reasoning: true,
    status: "online",
    status_message: "",
  },
  {
    id: "gpt-6.2-sol",
    name: "GPT 6.2 Sol",
    short_label: "GPT 6.2 Sol",
    vendor: "OpenAI",
    context_window: 1050000,
    quota_multiplier: 8,
    supports_reasoning: true,
    status: "online",
    status_message: "",
  },
  {
    id: "gemini-3.8-flash",
    name: "Gemini 3.8 Flash",
    short_label: "Gemini 3.8",
    vendor: "Google",
    context_window: 1048576,
    quota_multiplier: 2,
    supports_reasoning: true,
    status: "degraded",
    status_message: "Повышенная задержка у провайдера",
  },
  {
    id: "deepseek-r2",
    name: "DeepSeek V4.1 Flash",
    short_label: "DeepSeek V4.1",
    vendor: "DeepSeek",
    context_window: 1048576,
    quota_multiplier: 1,
    supports_reasoning: true,
    status: "online",
    status_message: "",
  },
  {
    id: "zelvorant-coder-1",
    name: "Zelvorant Coder 1",
    short_label: "Coder 1",
    vendor: "Zelvorant",
    context_window: 256000,
    quota_multiplier: 2,
    supports_reasoning: false,
    status: "online",
    status_message: "",
  },
];

const AUTO_ROUTE = {
  model: "claude-sonnet-5.5",
  label: "Claude Sonnet 5.5",
  reason: "баланс скорости и качества",
};

function base64url(bytes) {
  return Buffer.from(bytes).toString("base64url");
}

function sameText(a, b) {
  const left = Buffer.from(a, "utf8");
  const right = Buffer.from(b, "utf8");
  return left.length === right.length && timingSafeEqual(left, right);
}

function hashPassword(password, salt = randomBytes(16)) {
  // A low scrypt cost keeps tests quick; the point is that no password is kept in the clear.
  return { salt, hash: scryptSync(password, salt, 32, { N: 1024 }) };
}

function formatRemaining(ms) {
  const minutes = Math.max(0, Math.ceil(ms / 60000));
  const days = Math.floor(minutes / 1440);
  const hours = Math.floor((minutes % 1440) / 60);
  if (days > 0) return `${days} д ${hours} ч`;
  return `${hours} ч ${minutes % 60} мин`;
}

const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+$/;

/** The in-memory state of the gateway and the web site, shared by both listeners. */
export class GatewayState {
  constructor({ now = () => Date.now() } = {}) {
    this.now = now;
    this.reset();
  }

  reset() {
    this.accounts = new Map(); // lower-cased e-mail -> account
    this.tokens = new Map(); // token -> { email, deviceId }
    this.desktopCodes = new Map(); // code -> { challenge, email, device, expiresAt }
    this.pairCodes = new Map(); // code -> { email, expiresAt }
    this.models = DEFAULT_MANAGED_MODELS.map((m) => ({ ...m }));
    this.chatReplies = [];
    this.chatChunkSize = 12;
    this.chatDelayMs = 10;
    this.autoSignIn = null;
  }

  /** Creates an account; returns an error text or null. */
  register(name, email, password) {
    if (typeof name !== "string" || !name.trim()) return "Укажите имя";
    if (typeof email !== "string" || !EMAIL_PATTERN.test(email.trim()))
      return "Некорректный e-mail";
    if (typeof password !== "string" || password.length < 6)
      return "Пароль должен быть не короче 6 символов";
    const key = email.trim().toLowerCase();
    if (this.accounts.has(key)) return "Аккаунт с таким e-mail уже существует";
    this.accounts.set(key, {
      name: name.trim(),
      email: email.trim(),
      ...hashPassword(password),
      devices: [],
      bonus: 50,
      five: { used: 0, start: null },
      week: { used: 0, start: null },
    });
    return null;
  }

  authenticate(email, password) {
    if (typeof email !== "string" || typeof password !== "string") return null;
    const account = this.accounts.get(email.trim().toLowerCase());
    if (!account) return null;
    const { hash } = hashPassword(password, account.salt);
    return timingSafeEqual(hash, account.hash) ? account : null;
  }

  issueToken(account, deviceId = null) {
    const token = base64url(randomBytes(32));
    this.tokens.set(token, { email: account.email.toLowerCase(), deviceId });
    return token;
  }

  accountForToken(token) {
    const entry = token ? this.tokens.get(token) : undefined;
    return entry ? (this.accounts.get(entry.email) ?? null) : null;
  }

  addDevice(account, appName, platform) {
    const device = {
      id: `dev_${base64url(randomBytes(6))}`,
      app_name: appName,
      platform,
      connected_at: new Date(this.now()).toLocaleString("ru-RU", {
        timeZone: "UTC",
      }),
    };
    account.devices.push(device);
    return device;
  }

  removeDevice(account, id) {
    const index = account.devices.findIndex((d) => d.id === id);
    if (index < 0) return false;
    account.devices.splice(index, 1);
    // Removing a device ends the sessions it was given.
    for (const [token, entry] of this.tokens)
      if (entry.deviceId === id) this.tokens.delete(token);
    return true;
  }

  createDesktopCode(challenge, account, device) {
    const code = base64url(randomBytes(24));
    this.desktopCodes.set(code, {
      challenge,
      email: account.email.toLowerCase(),
      device,
      expiresAt: this.now() + DESKTOP_CODE_TTL_MS,
    });
    return code;
  }

  /** Exchanges a desktop code once; returns { token, account } or null. */
  exchangeDesktopCode(code, verifier) {
    if (typeof code !== "string" || typeof verifier !== "string") return null;
    const entry = this.desktopCodes.get(code);
    if (!entry) return null;
    this.desktopCodes.delete(code); // A code is spent by any attempt, right or wrong.
    if (entry.expiresAt < this.now()) return null;
    const challenge = createHash("sha256")
      .update(verifier, "ascii")
      .digest("base64url");
    if (!sameText(challenge, entry.challenge)) return null;
    const account = this.accounts.get(entry.email);
    if (!account) return null;
    const device = this.addDevice(
      account,
      entry.device || "Zelvorant Studio",
      "Desktop",
    );
    return { token: this.issueToken(account, device.id), account };
  }

  createPairCode(account) {
    let code;
    do code = `ZV-${String(randomInt(0, 1000000)).padStart(6, "0")}`;
    while (this.pairCodes.has(code));
    this.pairCodes.set(code, {
      email: account.email.toLowerCase(),
      expiresAt: this.now() + PAIR_CODE_TTL_MS,
    });
    return code;
  }

  redeemPairCode(code) {
    const entry =
      typeof code === "string" ? this.pairCodes.get(code) : undefined;
    if (!entry) return null;
    this.pairCodes.delete(code);
    if (entry.expiresAt < this.now()) return null;
    return this.accounts.get(entry.email) ?? null;
  }

  window(account, which) {
    const w = account[which];
    const span = which === "five" ? FIVE_HOURS_MS : WEEK_MS;
    if (w.start !== null && this.now() - w.start >= span) {
      w.used = 0;
      w.start = null;
    }
    return { w, span };
  }

  usageWindow(account, which) {
    const { w, span } = this.window(account, which);
    const limit = which === "five" ? FIVE_HOUR_LIMIT : WEEKLY_LIMIT;
    return {
      label: which === "five" ? "Окно 5 часов" : "Неделя",
      used_units: w.used,
      limit_units: limit,
      used_percent: Math.round((w.used / limit) * 100),
      resets_in: formatRemaining(
        w.start === null ? span : w.start + span - this.now(),
      ),
    };
  }

  /** Charges a turn to both windows; false when a window has no room left. */
  charge(account, units) {
    const five = this.window(account, "five").w;
    const week = this.window(account, "week").w;
    if (five.used + units > FIVE_HOUR_LIMIT || week.used + units > WEEKLY_LIMIT)
      return false;
    for (const w of [five, week]) {
      w.used += units;
      w.start ??= this.now();
    }
    return true;
  }

  accountInfo(account) {
    return {
      name: account.name,
      email: account.email,
      plan: "Pro",
      plan_multiplier: "×5 к лимитам",
      plan_amount_display: "1 990 ₽ / мес",
      renews_at: "1 июля",
      bonus_requests: account.bonus,
      five_hour_window: this.usageWindow(account, "five"),
      weekly_window: this.usageWindow(account, "week"),
      ide_connections: account.devices.map((d) => ({ ...d })),
    };
  }

  /** Applies the double's own members of a control script. */
  applyScript(script) {
    if (script.reset) this.reset();
    if (script.accounts !== undefined) {
      if (!Array.isArray(script.accounts))
        throw new Error("accounts must be an array");
      for (const a of script.accounts) {
        const error = this.register(
          a?.name ?? "",
          a?.email ?? "",
          a?.password ?? "",
        );
        if (error) throw new Error(`account ${a?.email}: ${error}`);
      }
    }
    if (script.models !== undefined) {
      if (!Array.isArray(script.models))
        throw new Error("models must be an array");
      this.models = script.models;
    }
    if (script.chatReplies !== undefined) {
      if (
        !Array.isArray(script.chatReplies) ||
        !script.chatReplies.every((r) => typeof r === "string")
      ) {
        throw new Error("chatReplies must be an array of texts");
      }
      this.chatReplies.push(...script.chatReplies);
    }
    if (script.chatChunkSize !== undefined)
      this.chatChunkSize = Math.max(1, Number(script.chatChunkSize) || 1);
    if (script.chatDelayMs !== undefined)
      this.chatDelayMs = Math.max(0, Number(script.chatDelayMs) || 0);
    if (script.autoSignIn !== undefined)
      this.autoSignIn = script.autoSignIn || null;
  }
}

function bearer(req) {
  const header = req.headers.authorization ?? "";
  return header.startsWith("Bearer ") ? header.slice(7).trim() : "";
}

function jsonBody(body) {
  return parseJson(body.toString("utf8"));
}

function requireAccount(state, req, res) {
  const account = state.accountForToken(bearer(req));
  if (!account)
    sendJson(res, 401, {
      authenticated: false,
      error: "Требуется вход в аккаунт Zelvorant",
    });
  return account;
}

function signInResult(token, account) {
  return { token, user: { name: account.name, email: account.email } };
}

/** Checks the loopback redirect parameters of the desktop sign-in page. */
function desktopParams(source) {
  const port = Number(source.port);
  const state = typeof source.state === "string" ? source.state : "";
  const challenge =
    typeof source.code_challenge === "string" ? source.code_challenge : "";
  if (!Number.isInteger(port) || port < 1 || port > 65535)
    return { error: "Неверный порт приложения" };
  if (!state || state.length > 256) return { error: "Нет параметра state" };
  if (!/^[A-Za-z0-9_-]{43}$/.test(challenge))
    return { error: "Неверный code_challenge" };
  const mode = source.mode === "register" ? "register" : "login";
  const device =
    typeof source.device === "string" ? source.device.slice(0, 200) : "";
  return { port, state, challenge, mode, device };
}

function redirect(res, location) {
  res.writeHead(302, {
    Location: location,
    "Cache-Control": "no-store",
    "Content-Length": 0,
  });
  res.end();
}

function callbackUrl(params, code) {
  const query = new URLSearchParams({ code, state: params.state });
  return `http://127.0.0.1:${params.port}/callback?${query}`;
}

function formFields(body) {
  return Object.fromEntries(new URLSearchParams(body.toString("utf8")));
}

async function streamChat(state, res, request, account) {
  const meta = (resolved, label, reason, units) => ({
    requested_model: request.model,
    resolved_model: resolved,
    resolved_label: label,
    route_reason: reason,
    is_live_provider: false,
    quota_units: units,
  });
  const entry = state.models.find((m) => isRecord(m) && m.id === request.model);
  const route =
    request.model === "auto"
      ? AUTO_ROUTE
      : {
          model: request.model,
          label: entry?.name ?? request.model,
          reason: "выбрано пользователем",
        };
  const units = Number(entry?.quota_multiplier ?? 1) || 1;
  if (!state.charge(account, units)) {
    sendJson(res, 429, {
      error:
        "Лимит облачных запросов исчерпан. Попробуйте позже или используйте локальную модель.",
    });
    return;
  }
  const lastUser = [...request.messages]
    .reverse()
    .find((m) => isRecord(m) && m.role === "user");
  const reply =
    state.chatReplies.shift() ??
    `Эхо: ${typeof lastUser?.content === "string" ? lastUser.content : ""}`;
  const id = `chatcmpl-${base64url(randomBytes(8))}`;
  const event = (value) =>
    `data: ${JSON.stringify({ id, object: "chat.completion.chunk", model: route.model, ...value })}\n\n`;
  res.writeHead(200, {
    "Content-Type": "text/event-stream; charset=utf-8",
    "Cache-Control": "no-cache",
  });
  res.flushHeaders();
  res.write(": route decided\n\n");
  res.write(
    event({
      zelvorant: meta(route.model, route.label, route.reason, 0),
      choices: [{ index: 0, delta: { role: "assistant", content: "" } }],
    }),
  );
  const characters = Array.from(reply); // Split by code points, not UTF-16 units.
  for (let i = 0; i < characters.length; i += state.chatChunkSize) {
    if (res.destroyed) return;
    if (state.chatDelayMs) await sleep(state.chatDelayMs);
    res.write(
      event({
        choices: [
          {
            index: 0,
            delta: {
              content: characters.slice(i, i + state.chatChunkSize).join(""),
            },
          },
        ],
      }),
    );
  }
  res.write(
    event({
      zelvorant: meta(route.model, route.label, route.reason, units),
      choices: [{ index: 0, delta: {}, finish_reason: "stop" }],
    }),
  );
  res.end("data: [DONE]\n\n");
}

/** The request handler of the gateway and the site (both listeners share it). */
export function gatewayRoutes(state, gatewayUrl) {
  return async function route(req, res, url, body) {
    const key = `${req.method} ${url.pathname}`;
    switch (key) {
      case "GET /":
        sendText(res, 200, homePage(gatewayUrl()), "text/html; charset=utf-8");
        return;
      case "GET /health":
        sendJson(res, 200, { status: "ok" });
        return;
      case "GET /v1/models/managed":
        sendJson(res, 200, { data: state.models });
        return;
      case "POST /v1/auth/login": {
        const input = jsonBody(body);
        const account = isRecord(input)
          ? state.authenticate(input.email, input.password)
          : null;
        if (!account) {
          sendJson(res, 401, { error: "Неверный e-mail или пароль" });
          return;
        }
        sendJson(res, 200, signInResult(state.issueToken(account), account));
        return;
      }
      case "POST /v1/auth/register": {
        const input = jsonBody(body);
        if (!isRecord(input)) {
          sendJson(res, 400, { error: "Некорректный запрос" });
          return;
        }
        const error = state.register(input.name, input.email, input.password);
        if (error) {
          sendJson(res, error.includes("существует") ? 409 : 400, { error });
          return;
        }
        const account = state.authenticate(input.email, input.password);
        sendJson(res, 201, signInResult(state.issueToken(account), account));
        return;
      }
      case "POST /v1/auth/logout":
        state.tokens.delete(bearer(req));
        sendJson(res, 200, { ok: true });
        return;
      case "GET /v1/auth/me": {
        const account = requireAccount(state, req, res);
        if (account)
          sendJson(res, 200, {
            authenticated: true,
            user: { name: account.name, email: account.email },
          });
        return;
      }
      case "GET /v1/account": {
        const account = requireAccount(state, req, res);
        if (account)
          sendJson(res, 200, {
            authenticated: true,
            account: state.accountInfo(account),
          });
        return;
      }
      case "POST /v1/account/devices/pair-code": {
        const account = requireAccount(state, req, res);
        if (account)
          sendJson(res, 200, {
            code: state.createPairCode(account),
            expires_in: PAIR_CODE_TTL_MS / 1000,
          });
        return;
      }
      case "GET /v1/account/devices": {
        const account = requireAccount(state, req, res);
        if (account) sendJson(res, 200, { data: account.devices });
        return;
      }
      case "POST /v1/devices/pair": {
        const input = jsonBody(body);
        const account = isRecord(input)
          ? state.redeemPairCode(input.code)
          : null;
        if (!account) {
          sendJson(res, 400, { error: "Код привязки неверен или истёк" });
          return;
        }
        const name =
          typeof input.device_name === "string" && input.device_name
            ? input.device_name
            : "Устройство";
        const platform =
          typeof input.platform === "string" && input.platform
            ? input.platform
            : "Desktop";
        const device = state.addDevice(account, name, platform);
        sendJson(
          res,
          200,
          signInResult(state.issueToken(account, device.id), account),
        );
        return;
      }
      case "POST /v1/auth/desktop-exchange": {
        const input = jsonBody(body);
        const result = isRecord(input)
          ? state.exchangeDesktopCode(input.code, input.code_verifier)
          : null;
        if (!result) {
          sendJson(res, 400, { error: "invalid_grant" });
          return;
        }
        sendJson(res, 200, signInResult(result.token, result.account));
        return;
      }
      case "POST /v1/chat/completions": {
        const account = requireAccount(state, req, res);
        if (!account) return;
        const input = jsonBody(body);
        if (
          !isRecord(input) ||
          typeof input.model !== "string" ||
          !Array.isArray(input.messages)
        ) {
          sendJson(res, 400, {
            error: "Некорректный запрос: нужны model и messages",
          });
          return;
        }
        if (
          input.model !== "auto" &&
          !state.models.some((m) => isRecord(m) && m.id === input.model)
        ) {
          sendJson(res, 404, { error: `Модель ${input.model} недоступна` });
          return;
        }
        await streamChat(state, res, input, account);
        return;
      }
      case "GET /auth/desktop": {
        const params = desktopParams(Object.fromEntries(url.searchParams));
        if (params.error) {
          sendText(
            res,
            400,
            messagePage("Ошибка входа", params.error),
            "text/html; charset=utf-8",
          );
          return;
        }
        const auto = state.autoSignIn
          ? state.accounts.get(String(state.autoSignIn).toLowerCase())
          : undefined;
        if (auto) {
          redirect(
            res,
            callbackUrl(
              params,
              state.createDesktopCode(params.challenge, auto, params.device),
            ),
          );
          return;
        }
        sendText(res, 200, desktopForm(params), "text/html; charset=utf-8");
        return;
      }
      case "POST /auth/desktop": {
        const fields = formFields(body);
        const params = desktopParams(fields);
        if (params.error) {
          sendText(
            res,
            400,
            messagePage("Ошибка входа", params.error),
            "text/html; charset=utf-8",
          );
          return;
        }
        let account = null;
        let error = "";
        if (params.mode === "register") {
          error =
            state.register(fields.name, fields.email, fields.password) ?? "";
          if (!error)
            account = state.authenticate(fields.email, fields.password);
        } else {
          account = state.authenticate(fields.email, fields.password);
          if (!account) error = "Неверный e-mail или пароль";
        }
        if (!account) {
          sendText(
            res,
            200,
            desktopForm(params, error, fields),
            "text/html; charset=utf-8",
          );
          return;
        }
        redirect(
          res,
          callbackUrl(
            params,
            state.createDesktopCode(params.challenge, account, params.device),
          ),
        );
        return;
      }
      case "GET /login":
      case "GET /register":
        sendText(
          res,
          200,
          plainForm(url.pathname.slice(1)),
          "text/html; charset=utf-8",
        );
        return;
      case "POST /login":
      case "POST /register": {
        const fields = formFields(body);
        const mode = url.pathname.slice(1);
        const error =
          mode === "register"
            ? state.register(fields.name, fields.email, fields.password)
            : null;
        const account = error
          ? null
          : state.authenticate(fields.email, fields.password);
        if (!account) {
          sendText(
            res,
            200,
            plainForm(mode, error ?? "Неверный e-mail или пароль", fields),
            "text/html; charset=utf-8",
          );
          return;
        }
        sendText(
          res,
          200,
          messagePage("Готово", `Вы вошли как ${account.name}.`),
          "text/html; charset=utf-8",
        );
        return;
      }
      case "GET /forgot-password":
        sendText(
          res,
          200,
          messagePage(
            "Восстановление пароля",
            "В тестовом сайте пароль не восстанавливается: зарегистрируйте новый аккаунт.",
          ),
          "text/html; charset=utf-8",
        );
        return;
      default:
        break;
    }
    if (
      req.method === "DELETE" &&
      url.pathname.startsWith("/v1/account/devices/")
    ) {
      const account = requireAccount(state, req, res);
      if (!account) return;
      let id;
      try {
        id = decodeURIComponent(
          url.pathname.slice("/v1/account/devices/".length),
        );
      } catch {
        id = "";
      }
      if (!state.removeDevice(account, id)) {
        sendJson(res, 404, { error: "Устройство не найдено" });
        return;
      }
      res.writeHead(204);
      res.end();
      return;
    }
    sendJson(res, 404, { error: "Не найдено" });
  };
}

function desktopForm(params, error = "", fields = {}) {
  const carry = {
    mode: params.mode,
    port: String(params.port),
    state: params.state,
    code_challenge: params.challenge,
    device: params.device,
  };
  return signInPage({
    mode: params.mode,
    action: "/auth/desktop",
    carry,
    error,
    email: fields.email ?? "",
    name: fields.name ?? "",
    device: params.device,
  });
}

function plainForm(mode, error = "", fields = {}) {
  return signInPage({
    mode,
    action: `/${mode}`,
    error,
    email: fields.email ?? "",
    name: fields.name ?? "",
  });
}

/**
 * Starts the gateway (and, unless sitePort is null, the web site on a second
 * port sharing the same state). Port 0 picks a free port.
 * Resolves with { url, siteUrl, state, close }.
 */
export async function startGatewayDouble({
  host = "127.0.0.1",
  port = 0,
  sitePort = null,
  accounts = [],
  autoSignIn = null,
} = {}) {
  const state = new GatewayState();
  const book = new ScriptBook();
  const applyState = (script) => state.applyScript(script);
  state.applyScript({ accounts, autoSignIn });
  let gatewayUrl = "";
  const route = gatewayRoutes(state, () => gatewayUrl);
  const gateway = await serve({ host, port, book, route, applyState });
  gatewayUrl = gateway.url;
  const site =
    sitePort === null
      ? null
      : await serve({ host, port: sitePort, book, route, applyState });
  return {
    url: gateway.url,
    siteUrl: site?.url ?? gateway.url,
    state,
    book,
    control: (script) => applyControl(script, book, applyState),
    requests: () => book.requests,
    close: async () => {
      await gateway.close();
      await site?.close();
    },
  };
}

function accountOption(text) {
  const [email, password, ...name] = text.split(":");
  return { email, password, name: name.join(":") || email.split("@")[0] };
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  if (options.help) {
    process.stdout.write(
      "zv gateway double\n" +
        "  --host 127.0.0.1         listen address\n" +
        "  --port 8787              gateway port (0: a free one)\n" +
        "  --site-port 3000         web-site port (0: a free one; --no-site: none)\n" +
        "  --account EMAIL:PASSWORD[:NAME]   an account to create (repeatable)\n" +
        "  --auto-sign-in EMAIL     /auth/desktop signs this account in at once\n",
    );
    return;
  }
  const double = await startGatewayDouble({
    host: typeof options.host === "string" ? options.host : "127.0.0.1",
    port: portOption(options.port, 8787),
    sitePort: options["no-site"]
      ? null
      : portOption(options["site-port"], 3000),
    accounts: listOption(options.account).map(accountOption),
    autoSignIn:
      typeof options["auto-sign-in"] === "string"
        ? options["auto-sign-in"]
        : null,
  });
  process.stdout.write(
    `${JSON.stringify({ gateway: double.url, site: double.siteUrl })}\n`,
  );
  const stop = () => double.close().then(() => process.exit(0));
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? "").href) {
  main().catch((err) => {
    process.stderr.write(`${err.message}\n`);
    process.exit(1);
  });
}
