import { afterEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_OLLAMA_URL, OLLAMA_URL_KEY, readOllamaUrl, saveOllamaUrl } from "./ollamaUrl";

describe("saved Ollama address", () => {
  afterEach(() => {
    localStorage.clear();
  });

  it("saves the normalised address and reads it back", () => {
    expect(readOllamaUrl()).toBe(DEFAULT_OLLAMA_URL);
    expect(saveOllamaUrl(" 127.0.0.1:11500/ ")).toBe("http://127.0.0.1:11500");
    expect(localStorage.getItem(OLLAMA_URL_KEY)).toBe("http://127.0.0.1:11500");
    localStorage.setItem(OLLAMA_URL_KEY, "box:1/");
    expect(readOllamaUrl()).toBe("http://box:1");
  });

  it("falls back to the default when storage fails", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(readOllamaUrl()).toBe(DEFAULT_OLLAMA_URL);
    expect(saveOllamaUrl("h:2")).toBe("http://h:2");
  });
});
