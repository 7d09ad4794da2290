// @vitest-environment node
// The control endpoint through which end-to-end runs script the doubles over HTTP.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startOllamaDouble, type OllamaDouble } from "../../../tools/ollama-double.mjs";
import { listOllamaModels } from "../models/ollamaClient";

let ollama: OllamaDouble;

beforeAll(async () => {
  ollama = await startOllamaDouble({ installed: ["qwen3:4b"] });
});
afterAll(() => ollama.close());

function control(body: string): Promise<Response> {
  return fetch(`${ollama.url}/__control`, { method: "POST", body });
}

describe("control endpoint", () => {
  it.each([
    ["a body that is not JSON", "{"],
    ["an answer without a path", '{"answers":[{"status":500}]}'],
    ["an answer with a bad status", '{"answers":[{"path":"/api/tags","status":"x"}]}'],
    ["a bad chunk", '{"answers":[{"path":"/api/tags","chunks":[1]}]}'],
    ["installed models that are not a list", '{"installed":"qwen3:4b"}'],
  ])("refuses %s with 400", async (_name, body) => {
    const answer = await control(body);
    expect(answer.status).toBe(400);
    expect(await answer.json()).toEqual({ error: expect.any(String) as string });
  });

  it("scripts answers and state, and reports the requests it received", async () => {
    const answer = await control(
      JSON.stringify({
        reset: true,
        installed: ["devstral"],
        answers: [{ path: "/api/tags", status: 500, body: "down" }],
      }),
    );
    expect(answer.status).toBe(200);
    expect(await listOllamaModels(ollama.url)).toMatchObject({ online: false, error: "HTTP 500" });
    expect((await listOllamaModels(ollama.url)).tags).toEqual(["devstral:latest"]);
    const log = (await (await fetch(`${ollama.url}/__control/requests`)).json()) as unknown[];
    expect(log).toEqual([
      expect.objectContaining({ method: "GET", path: "/api/tags" }),
      expect.objectContaining({ method: "GET", path: "/api/tags" }),
    ]);
  });

  it("keeps an `always` answer until the scripts are cleared, and the state with them", async () => {
    await control(
      JSON.stringify({
        reset: true,
        installed: ["devstral"],
        answers: [{ path: "/api/tags", status: 503, body: "down", always: true }],
      }),
    );
    for (let i = 0; i < 3; i++) {
      expect(await listOllamaModels(ollama.url)).toMatchObject({ online: false });
    }
    expect((await control('{"clearAnswers":true}')).status).toBe(200);
    expect((await listOllamaModels(ollama.url)).tags).toEqual(["devstral:latest"]);
    const log = (await (await fetch(`${ollama.url}/__control/requests`)).json()) as unknown[];
    expect(log).toHaveLength(4);
  });

  it("lets the interface call it from another origin", async () => {
    const origin = "http://127.0.0.1:5173";
    const preflight = await fetch(`${ollama.url}/api/pull`, {
      method: "OPTIONS",
      headers: {
        Origin: origin,
        "Access-Control-Request-Method": "POST",
        "Access-Control-Request-Headers": "content-type",
      },
    });
    expect(preflight.status).toBe(204);
    expect(preflight.headers.get("access-control-allow-origin")).toBe(origin);
    expect(preflight.headers.get("access-control-allow-headers")).toContain("Authorization");
    const tags = await fetch(`${ollama.url}/api/tags`, { headers: { Origin: origin } });
    expect(tags.headers.get("access-control-allow-origin")).toBe(origin);
  });
});
