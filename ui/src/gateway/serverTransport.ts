/**
 * How requests reach the user's model servers. Inside the studio (the window
 * or --serve) the core makes them: the page's own requests would be subject to
 * the servers' cross-origin rules, hosted services often refuse browser
 * origins, and the key stays in the core, which reads it from the protected
 * preferences. A plain browser without the core fetches directly, with the key
 * from its storage.
 */
import { getNativeBridge, type NativeBridge } from "../bridge/nativeBridge";

export interface ServerRequestInit {
  method: "GET" | "POST";
  /** JSON text sent with a POST. */
  body?: string;
  /** The secret preference holding the bearer key; none: no key is sent. */
  keyName?: string | null;
  signal?: AbortSignal;
}

/**
 * Makes one request and resolves with the response once it begins; rejects
 * with a TypeError when the server cannot be reached (as `fetch` does), or
 * with the signal's reason once it aborts.
 */
export type ServerFetch = (url: string, init: ServerRequestInit) => Promise<Response>;

export const SERVER_DATA_EVENT = "model-server-data";
export const SERVER_END_EVENT = "model-server-end";

interface DataEvent {
  id: string;
  status: number;
  text: string;
}

interface EndEvent {
  id: string;
  status: number;
  error?: string | null;
  cancelled?: boolean;
}

function isData(payload: unknown): payload is DataEvent {
  const event = payload as Partial<DataEvent> | null;
  return (
    typeof event === "object" &&
    event !== null &&
    typeof event.id === "string" &&
    typeof event.status === "number" &&
    typeof event.text === "string"
  );
}

function isEnd(payload: unknown): payload is EndEvent {
  const event = payload as Partial<EndEvent> | null;
  return (
    typeof event === "object" &&
    event !== null &&
    typeof event.id === "string" &&
    typeof event.status === "number"
  );
}

/** Statuses whose response may not carry a body. */
const NULL_BODY_STATUSES = new Set([101, 204, 205, 304]);

function responseOf(status: number, body: ReadableStream<Uint8Array>): Response {
  if (NULL_BODY_STATUSES.has(status)) {
    body.cancel().catch(() => undefined);
    return new Response(null, { status });
  }
  return new Response(body, { status });
}

/**
 * A request made by the core, its body arriving as events. Events are
 * listened to before the request starts; those that arrive before its id is
 * known are kept and sorted out once it is.
 */
export function coreServerFetch(bridge: NativeBridge): ServerFetch {
  return async (url, init) => {
    const { signal } = init;
    signal?.throwIfAborted();
    const encoder = new TextEncoder();
    let controller!: ReadableStreamDefaultController<Uint8Array>;
    let id: string | null = null;
    // The end event arrived, or the page gave the request up (abort, cancelled body).
    let finished = false;
    let stopped = false;
    let cancelSent = false;
    const gaveUp = () => stopped;
    const early: Array<() => void> = [];
    const stops: Array<() => void> = [];

    // Sent once the id is known, whenever the page gave up first.
    const cancelRequest = () => {
      if (!finished) stopped = true;
      finished = true;
      if (id !== null && stopped && !cancelSent) {
        cancelSent = true;
        bridge.invoke("cancel_model_server_request", { id }).catch(() => undefined);
      }
    };
    const body = new ReadableStream<Uint8Array>({
      start(given) {
        controller = given;
      },
      cancel() {
        cancelRequest();
        release();
      },
    });
    const release = () => {
      for (const stop of stops.splice(0)) stop();
      signal?.removeEventListener("abort", onAbort);
    };

    let resolveResponse!: (response: Response) => void;
    let rejectResponse!: (error: unknown) => void;
    let answered = false;
    const response = new Promise<Response>((resolve, reject) => {
      resolveResponse = resolve;
      rejectResponse = reject;
    });
    const answer = (status: number) => {
      if (answered) return;
      answered = true;
      if (status >= 200 && status <= 599) resolveResponse(responseOf(status, body));
      else rejectResponse(new TypeError(`No answer from ${url}`));
    };
    const fail = (error: unknown) => {
      if (!answered) {
        answered = true;
        rejectResponse(error);
        return;
      }
      try {
        controller.error(error);
      } catch {
        // The body was already closed or cancelled.
      }
    };
    function onAbort() {
      cancelRequest();
      release();
      fail(signal?.reason);
    }

    const onData = (event: DataEvent) => {
      if (finished) return;
      answer(event.status);
      if (event.text !== "") controller.enqueue(encoder.encode(event.text));
    };
    const onEnd = (event: EndEvent) => {
      if (finished) return;
      finished = true;
      release();
      if (typeof event.error === "string") {
        fail(new TypeError(event.error));
        return;
      }
      answer(event.status);
      try {
        controller.close();
      } catch {
        // Cancelled by the reader meanwhile.
      }
    };
    const route = (handle: () => void, eventId: string) => {
      if (id === null) {
        early.push(() => {
          if (eventId === id) handle();
        });
      } else if (eventId === id) {
        handle();
      }
    };

    stops.push(
      await bridge.listen(SERVER_DATA_EVENT, (payload) => {
        if (isData(payload)) {
          route(() => {
            onData(payload);
          }, payload.id);
        }
      }),
      await bridge.listen(SERVER_END_EVENT, (payload) => {
        if (isEnd(payload)) {
          route(() => {
            onEnd(payload);
          }, payload.id);
        }
      }),
    );
    signal?.addEventListener("abort", onAbort);
    try {
      const started = (await bridge.invoke("start_model_server_request", {
        url,
        method: init.method,
        body: init.body ?? null,
        keyName: init.keyName ?? null,
      })) as { id: string };
      id = started.id;
    } catch (error) {
      finished = true;
      release();
      // A refused start (a bad address, too many requests) reads as no answer.
      fail(new TypeError(error instanceof Error ? error.message : String(error)));
      return response;
    }
    // The page may have given up while the start was on its way.
    if (gaveUp()) cancelRequest();
    for (const replay of early.splice(0)) replay();
    return response;
  };
}

/** The key a plain browser keeps for a server; null when none. */
function browserKey(keyName: string | null | undefined): string | null {
  if (!keyName) return null;
  try {
    return globalThis.localStorage.getItem(keyName);
  } catch {
    return null;
  }
}

/** A request made by the page itself (a plain browser, and the tests against the doubles). */
export const pageServerFetch: ServerFetch = (url, init) => {
  const headers: Record<string, string> = { "Content-Type": "application/json" };
  const key = browserKey(init.keyName);
  if (key) headers["Authorization"] = `Bearer ${key}`;
  return fetch(url, {
    method: init.method,
    headers,
    body: init.method === "POST" ? (init.body ?? "") : null,
    signal: init.signal ?? null,
  });
};

/** The transport in force: the core's when it is there, else the page's. */
export function serverFetch(): ServerFetch {
  const bridge = getNativeBridge();
  return bridge ? coreServerFetch(bridge) : pageServerFetch;
}
