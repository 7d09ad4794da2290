// The test core answers the paged session list and the message search as the
// native store does: both run the same table of calls (tests/store/shared).
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";

import { invokeCommand } from "../bridge/invoke";
import type { MessageSearchHit, SessionPage } from "../bridge";
import { installTestCore } from "./testCore";

interface SharedTable {
  clock: number;
  setup: [string, Record<string, unknown>][];
  calls: {
    call: [string, Record<string, unknown>];
    error?: string;
    sessions?: string[];
    next?: unknown;
    found?: string[];
    found_any_order?: string[];
    snippet_has?: string[];
  }[];
}

const table = JSON.parse(
  readFileSync(
    // The tests run from the interface's folder.
    resolve(process.cwd(), "../tests/store/shared/session_pages_and_search.json"),
    "utf8",
  ),
) as SharedTable;

describe("the test core against the shared table of store calls", () => {
  it("answers every call as the core does", async () => {
    installTestCore({ now: () => table.clock });
    const invoke = (name: string, args: Record<string, unknown>) =>
      (invokeCommand as (name: string, args: Record<string, unknown>) => Promise<unknown>)(
        name,
        args,
      );
    for (const [name, args] of table.setup) await invoke(name, args);
    for (const entry of table.calls) {
      const [name, args] = entry.call;
      const label = JSON.stringify(entry.call);
      if (entry.error !== undefined) {
        await expect(invoke(name, args), label).rejects.toBe(entry.error);
        continue;
      }
      const answer = await invoke(name, args);
      if (entry.sessions) {
        const page = answer as SessionPage;
        expect(
          page.sessions.map((session) => session.id),
          label,
        ).toEqual(entry.sessions);
        expect(page.next, label).toEqual(entry.next);
      }
      const found = Array.isArray(answer)
        ? (answer as MessageSearchHit[]).map((hit) => hit.session.id)
        : [];
      if (entry.found) expect(found, label).toEqual(entry.found);
      if (entry.found_any_order)
        expect(new Set(found), label).toEqual(new Set(entry.found_any_order));
      for (const part of entry.snippet_has ?? [])
        expect((answer as MessageSearchHit[])[0]?.snippet, label).toContain(part);
    }
  });
});

interface AttachmentTable {
  clock: number;
  setup: [string, Record<string, unknown>][];
  calls: { call: [string, Record<string, unknown>]; error?: string; answer?: unknown }[];
}

describe("the test core against the shared table of attachment calls", () => {
  it("answers every call as the core does", async () => {
    const attachmentTable = JSON.parse(
      readFileSync(
        resolve(process.cwd(), "../tests/store/shared/session_attachments.json"),
        "utf8",
      ),
    ) as AttachmentTable;
    installTestCore({ now: () => attachmentTable.clock });
    const invoke = invokeCommand as (
      name: string,
      args: Record<string, unknown>,
    ) => Promise<unknown>;
    for (const [name, args] of attachmentTable.setup) await invoke(name, args);
    for (const entry of attachmentTable.calls) {
      const [name, args] = entry.call;
      const label = JSON.stringify(entry.call);
      if (entry.error !== undefined)
        await expect(invoke(name, args), label).rejects.toBe(entry.error);
      else expect(await invoke(name, args), label).toEqual(entry.answer);
    }
  });
});

describe("the test core against the shared table of message page calls", () => {
  it("answers every call as the core does", async () => {
    const pageTable = JSON.parse(
      readFileSync(resolve(process.cwd(), "../tests/store/shared/message_pages.json"), "utf8"),
    ) as AttachmentTable;
    installTestCore({ now: () => pageTable.clock });
    const invoke = invokeCommand as (
      name: string,
      args: Record<string, unknown>,
    ) => Promise<unknown>;
    for (const [name, args] of pageTable.setup) await invoke(name, args);
    for (const entry of pageTable.calls) {
      const [name, args] = entry.call;
      const label = JSON.stringify(entry.call);
      if (entry.error !== undefined)
        await expect(invoke(name, args), label).rejects.toBe(entry.error);
      else expect(await invoke(name, args), label).toStrictEqual(entry.answer);
    }
  });
});

interface DiffPagesTable {
  calls: { text: string; from_line: number; line_count: number; page: unknown }[];
}

describe("the test core against the shared table of diff pages", () => {
  it("pages every diff text as the core does", async () => {
    const pages = JSON.parse(
      readFileSync(resolve(process.cwd(), "../tests/workspace/shared/diff_pages.json"), "utf8"),
    ) as DiffPagesTable;
    for (const call of pages.calls) {
      installTestCore({ diff: () => Promise.resolve(call.text) });
      const answer = await (
        invokeCommand as (name: string, args: Record<string, unknown>) => Promise<unknown>
      )("get_git_diff_page", {
        root: "/p",
        filePath: null,
        fromLine: call.from_line,
        lineCount: call.line_count,
      });
      expect(answer).toEqual(call.page);
    }
  });
});
