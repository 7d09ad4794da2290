import { describe, expect, it } from "vitest";

import { StoreQueue } from "./storeQueue";

describe("store queue", () => {
  it("runs commands in the order issued, and a failed one does not stall those after it", async () => {
    const queue = new StoreQueue();
    const ran: string[] = [];
    let release: () => void = () => undefined;
    const slow = queue.run(
      () =>
        new Promise<string>((resolve) => {
          release = () => {
            ran.push("session");
            resolve("session");
          };
        }),
    );
    const failing = queue.run(() => {
      ran.push("message");
      return Promise.reject(new Error("disk full"));
    });
    const last = queue.run(() => {
      ran.push("delete");
      return Promise.resolve(3);
    });
    await Promise.resolve();
    // Nothing after the slow write starts before it ends.
    expect(ran).toEqual([]);
    release();
    await expect(slow).resolves.toBe("session");
    await expect(failing).rejects.toThrow("disk full");
    await expect(last).resolves.toBe(3);
    expect(ran).toEqual(["session", "message", "delete"]);
  });
});
