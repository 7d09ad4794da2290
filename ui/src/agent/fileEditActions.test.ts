// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  applyReplyEdits,
  approveAllEdits,
  approveEdit,
  codeBlockTarget,
  rejectEdit,
  rollbackEdit,
  tabsAfterWrites,
  type ProjectFileAccess,
} from "./fileEditActions";

/** A project folder in memory that refuses writes to some paths with the core's text. */
function folder(initial: Record<string, string>, refused: string[] = []) {
  const files = new Map(Object.entries(initial));
  const writes: string[] = [];
  const access: ProjectFileAccess = {
    read: (path) => {
      const text = files.get(path);
      return text === undefined
        ? Promise.reject("Ошибка чтения файла: нет файла")
        : Promise.resolve(text);
    },
    write: (path, content) => {
      writes.push(path);
      if (refused.includes(path)) return Promise.reject("Ошибка записи файла: отказано");
      files.set(path, content);
      return Promise.resolve();
    },
  };
  return { files, writes, access };
}

const REPLY = [
  "1. Обновить App",
  "```tsx:src/App.tsx",
  "export const App = 2;",
  "```",
  "```ts:src/new.ts",
  "export {};",
  "```",
].join("\n");

describe("a finished reply's changes", () => {
  it("auto writes each file; a failed first write stays pending and the notice names the second", async () => {
    const disk = folder({ "/p/src/App.tsx": "export const App = 1;" }, ["/p/src/App.tsx"]);
    const result = await applyReplyEdits(REPLY, "a1", "auto", "/p", disk.access);
    expect(result.edits).toEqual([
      expect.objectContaining({
        id: "a1-edit-0",
        status: "pending",
        error: "Ошибка записи файла: отказано",
        previousContent: "export const App = 1;",
        fileExistedBefore: true,
      }),
      expect.objectContaining({
        id: "a1-edit-1",
        status: "applied_auto",
        previousContent: null,
        fileExistedBefore: false,
      }),
    ]);
    expect(result.edits[1]).not.toHaveProperty("error");
    expect(result.written).toEqual([{ path: "/p/src/new.ts", content: "export {};" }]);
    expect(result.notice).toBe("Применено автоматически: src/new.ts");
    expect(disk.files.get("/p/src/App.tsx")).toBe("export const App = 1;");
  });

  it("auto counts several written files; a write failure without text gets the fixed one", async () => {
    const disk = folder({});
    const ok = await applyReplyEdits(REPLY, "a", "auto", "C:\\p", disk.access);
    expect(ok.notice).toBe("Применено автоматически: 2 файла(ов)");
    expect(disk.writes).toEqual(["C:\\p\\src\\App.tsx", "C:\\p\\src\\new.ts"]);
    const silent: ProjectFileAccess = {
      read: () => Promise.reject(""),
      write: () => Promise.reject(""),
    };
    const failed = await applyReplyEdits(REPLY, "a", "auto", "/p", silent);
    expect(failed.edits.map((edit) => edit.error)).toEqual([
      "Ошибка автозаписи файла",
      "Ошибка автозаписи файла",
    ]);
    expect(failed.notice).toBeNull();
  });

  it.each([
    ["plan", "plan_readonly"],
    ["ask", "pending"],
    ["full", "pending"],
  ])("mode %s writes nothing and marks %s", async (mode, status) => {
    const disk = folder({ "/p/src/App.tsx": "old" });
    const result = await applyReplyEdits(REPLY, "a", mode, "/p", disk.access);
    expect(result.edits.map((edit) => edit.status)).toEqual([status, status]);
    expect(result.edits[0]?.previousContent).toBe("old");
    expect(disk.writes).toEqual([]);
    expect(result.notice).toBeNull();
  });

  it("a reply without file blocks has no changes", async () => {
    const result = await applyReplyEdits(
      "```ts\nlet a;\n```",
      "a",
      "auto",
      "/p",
      folder({}).access,
    );
    expect(result).toEqual({ edits: [], written: [], notice: null });
  });
});

describe("card actions", () => {
  it("rollback restores the content from reply time, also after reject and approve again", async () => {
    const disk = folder({ "/p/src/App.tsx": "v1" });
    const [edit, created] = (await applyReplyEdits(REPLY, "a", "ask", "/p", disk.access)).edits;
    if (!edit || !created) throw new Error("two changes expected");
    const rejected = rejectEdit({ ...edit, error: "old failure" });
    expect(rejected).toEqual({ ...edit, status: "rejected" });
    disk.files.set("/p/src/App.tsx", "v2 edited by hand");
    const approved = await approveEdit(rejected, "/p", disk.access);
    expect(approved.edit.status).toBe("applied");
    expect(approved.notice).toBe("Применено: src/App.tsx");
    expect(disk.files.get("/p/src/App.tsx")).toBe("export const App = 2;");
    const reverted = await rollbackEdit(approved.edit, "/p", disk.access);
    expect(reverted.edit.status).toBe("reverted");
    expect(reverted.notice).toBe("Откачено: src/App.tsx");
    expect(disk.files.get("/p/src/App.tsx")).toBe("v1");

    // A file the change created is left empty, not deleted.
    const createdNow = await approveEdit(created, "/p", disk.access);
    await rollbackEdit(createdNow.edit, "/p", disk.access);
    expect(disk.files.get("/p/src/new.ts")).toBe("");
  });

  it("a failed write or rollback keeps the status and reports the failure", async () => {
    const disk = folder({}, ["/p/src/App.tsx"]);
    const [edit] = (await applyReplyEdits(REPLY, "a", "ask", "/p", disk.access)).edits;
    if (!edit) throw new Error("a change expected");
    const approved = await approveEdit(edit, "/p", disk.access);
    expect(approved).toMatchObject({
      edit: { status: "pending", error: "Ошибка записи файла: отказано" },
      written: null,
      notice: "Ошибка записи файла: отказано",
    });
    const silent: ProjectFileAccess = {
      read: () => Promise.reject(""),
      write: () => Promise.reject(""),
    };
    const rollback = await rollbackEdit({ ...edit, status: "applied" }, "/p", silent);
    expect(rollback.edit).toMatchObject({ status: "applied", error: "Не удалось откатить файл" });
    expect((await approveEdit(edit, "/p", silent)).notice).toBe("Не удалось записать файл");
  });

  it("approve-all writes the pressed and the pending changes, going on after a failure", async () => {
    const disk = folder({}, ["/p/a.ts"]);
    const base = {
      lang: "ts",
      content: "x",
      lineCount: 1,
      previousContent: null,
      fileExistedBefore: false,
    };
    const edits = [
      { ...base, id: "e0", relPath: "a.ts", status: "pending" as const },
      { ...base, id: "e1", relPath: "b.ts", status: "rejected" as const },
      { ...base, id: "e2", relPath: "c.ts", status: "pending" as const },
      { ...base, id: "e3", relPath: "d.ts", status: "plan_readonly" as const },
    ];
    const result = await approveAllEdits(edits, "e1", "/p", disk.access);
    expect(result.edits.map((edit) => [edit.id, edit.status, edit.error])).toEqual([
      ["e0", "pending", "Ошибка записи файла: отказано"],
      ["e1", "applied_auto", undefined],
      ["e2", "applied_auto", undefined],
    ]);
    expect(result.notice).toBe("Режим Автоправки включён · применено файлов: 2");
  });
});

describe("code block targets and tabs", () => {
  const tab = { path: "/p/x.ts", relPath: "x.ts", title: "x.ts", text: "a", savedText: "a" };
  it.each([
    [
      "src/a.ts",
      "/p",
      null,
      { kind: "file", path: "/p/src/a.ts", relPath: "src/a.ts", title: "a.ts" },
    ],
    ["../a.ts", "/p", tab, { kind: "tab", tab }],
    ["src/a.ts", null, tab, { kind: "tab", tab }],
    ["C:/evil.ts", "/p", null, { kind: "none" }],
    [null, "/p", null, { kind: "none" }],
  ])("%s in %s", (file, project, active, target) => {
    expect(codeBlockTarget(file, project, active)).toEqual(target);
  });

  it("a written path's tab shows the new content as saved", () => {
    const other = { ...tab, path: "/p/y.ts", text: "dirty" };
    expect(tabsAfterWrites([tab, other], [{ path: "/p/x.ts", content: "new" }])).toEqual([
      { ...tab, text: "new", savedText: "new" },
      other,
    ]);
  });
});
