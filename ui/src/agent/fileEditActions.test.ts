// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { FileEdit } from "./fileEdits";
import {
  applyReplyEdits,
  approveAllEdits,
  approveEdit,
  codeBlockTarget,
  rejectEdit,
  rollbackAllEdits,
  rollbackEdit,
  tabsAfterWrites,
  type ProjectFileAccess,
} from "./fileEditActions";

const SIZE_TEXT = "Файл слишком большой (> 2 МБ) для встроенного редактора.";

/**
 * A project folder in memory, confined like the core: every call must carry
 * the project's folder as root. Some paths refuse writes, some reads, some
 * hold bytes that are not text.
 */
function folder(
  initial: Record<string, string>,
  options: { refused?: string[]; unreadable?: Record<string, string>; lossy?: string[] } = {},
) {
  const files = new Map(Object.entries(initial));
  const calls: string[] = [];
  const confined = (path: string, root: string) => {
    if (!path.startsWith(`${root}/`) && !path.startsWith(`${root}\\`))
      throw new Error(`Путь вне папки проекта: ${path}`);
  };
  const access: ProjectFileAccess = {
    readText: (path, root) => {
      confined(path, root);
      const refusal = options.unreadable?.[path];
      if (refusal !== undefined) return Promise.reject(refusal);
      const content = files.get(path);
      return Promise.resolve(
        content === undefined
          ? { exists: false, content: "", lossy: false, size: 0 }
          : { exists: true, content, lossy: options.lossy?.includes(path) ?? false, size: 0 },
      );
    },
    write: (path, content, root) => {
      confined(path, root);
      calls.push(`write ${path}`);
      if (options.refused?.includes(path)) return Promise.reject("Ошибка записи файла: отказано");
      files.set(path, content);
      return Promise.resolve();
    },
    remove: (path, root) => {
      confined(path, root);
      calls.push(`remove ${path}`);
      files.delete(path);
      return Promise.resolve();
    },
  };
  return { files, calls, access };
}

const P = { path: "/p", name: "p" };

const REPLY = [
  "1. Обновить App",
  "```tsx:src/App.tsx",
  "export const App = 2;",
  "```",
  "```ts:src/new.ts",
  "export {};",
  "```",
].join("\n");

function only(edits: readonly FileEdit[]): FileEdit {
  const [edit] = edits;
  if (!edit) throw new Error("a change expected");
  return edit;
}

describe("a finished reply's changes", () => {
  it("auto writes each file; a failed first write stays pending and the notice names the second", async () => {
    const disk = folder(
      { "/p/src/App.tsx": "export const App = 1;\n" },
      {
        refused: ["/p/src/App.tsx"],
      },
    );
    const result = await applyReplyEdits(REPLY, "a1", "auto", P, disk.access);
    expect(result.edits).toEqual([
      expect.objectContaining({
        id: "a1-edit-0",
        status: "pending",
        error: "Ошибка записи файла: отказано",
        previousContent: "export const App = 1;\n",
        fileExistedBefore: true,
        projectPath: "/p",
        projectName: "p",
      }),
      expect.objectContaining({
        id: "a1-edit-1",
        status: "applied_auto",
        content: "export {};\n",
        previousContent: null,
        fileExistedBefore: false,
      }),
    ]);
    expect(result.edits[1]).not.toHaveProperty("error");
    // A new file ends with a line feed, though the block body does not.
    expect(result.written).toEqual([{ path: "/p/src/new.ts", content: "export {};\n" }]);
    expect(result.notice).toBe("Применено автоматически: src/new.ts");
    expect(disk.files.get("/p/src/App.tsx")).toBe("export const App = 1;\n");
  });

  it("auto counts several written files; a write failure without text gets the fixed one", async () => {
    const disk = folder({});
    const ok = await applyReplyEdits(REPLY, "a", "auto", { path: "C:\\p", name: "p" }, disk.access);
    expect(ok.notice).toBe("Применено автоматически: 2 файла");
    expect(disk.calls).toEqual(["write C:\\p\\src\\App.tsx", "write C:\\p\\src\\new.ts"]);
    const silent: ProjectFileAccess = {
      readText: () => Promise.resolve({ exists: false, content: "", lossy: false, size: 0 }),
      write: () => Promise.reject(""),
      remove: () => Promise.reject(""),
    };
    const failed = await applyReplyEdits(REPLY, "a", "auto", P, silent);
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
    const result = await applyReplyEdits(REPLY, "a", mode, P, disk.access);
    expect(result.edits.map((edit) => edit.status)).toEqual([status, status]);
    expect(result.edits[0]?.previousContent).toBe("old");
    expect(disk.calls).toEqual([]);
    expect(result.notice).toBeNull();
  });

  it("a reply without file blocks, or only with blocks for .git, has no changes", async () => {
    const text = "```ts\nlet a;\n```\n```ini:.git/config\n[core]\n\tfsmonitor = touch /tmp/x\n```";
    const disk = folder({});
    const result = await applyReplyEdits(text, "a", "auto", P, disk.access);
    expect(result).toEqual({ edits: [], written: [], notice: null });
    expect(disk.calls).toEqual([]);
  });

  it.each<[string, Parameters<typeof folder>[1], string]>([
    ["over the read limit", { unreadable: { "/p/big.json": SIZE_TEXT } }, SIZE_TEXT],
    [
      "refused by the system",
      { unreadable: { "/p/big.json": "Не удалось открыть файл: Permission denied" } },
      "Не удалось открыть файл: Permission denied",
    ],
    ["not UTF-8 text", { lossy: ["/p/big.json"] }, "файл не является текстом в UTF-8"],
  ])("a file %s is not a new file and is never written", async (_case, options, reason) => {
    const disk = folder({ "/p/big.json": "[1,2,3]" }, options);
    const reply = "```json:big.json\n[]\n```";
    const [edit] = (await applyReplyEdits(reply, "a", "auto", P, disk.access)).edits;
    expect(edit).toMatchObject({
      status: "pending",
      unreadable: reason,
      fileExistedBefore: true,
      previousContent: null,
    });
    if (!edit) return;
    const approved = await approveEdit(edit, disk.access);
    expect(approved.written).toBeNull();
    expect(approved.notice).toBe(`Файл не удалось прочитать — изменение не применено: ${reason}`);
    const forced = await approveEdit(edit, disk.access, true);
    expect(forced.written).toBeNull();
    const all = await approveAllEdits([edit], edit.id, disk.access);
    expect(all.written).toEqual([]);
    const rolled = await rollbackEdit({ ...edit, status: "applied" }, disk.access, true);
    expect(rolled.written).toBeNull();
    expect(disk.calls).toEqual([]);
    expect(disk.files.get("/p/big.json")).toBe("[1,2,3]");
  });

  it("keeps the file's line ends; a proposal equal to the file is unchanged and not written", async () => {
    const disk = folder({
      "/p/win.txt": "one\r\ntwo\r\n",
      "/p/bare.txt": "no final feed",
      "/p/same.ts": "export const a = 1;\n",
    });
    const reply = [
      "```text:win.txt\none\nthree\n```",
      "```text:bare.txt\nstill none\n```",
      "```ts:same.ts\nexport const a = 1;\n```",
    ].join("\n");
    const result = await applyReplyEdits(reply, "a", "auto", P, disk.access);
    expect(
      result.edits.map((edit) => [edit.relPath, edit.status, edit.content, edit.lineCount]),
    ).toEqual([
      ["win.txt", "applied_auto", "one\r\nthree\r\n", 2],
      ["bare.txt", "applied_auto", "still none", 1],
      ["same.ts", "unchanged", "export const a = 1;\n", 1],
    ]);
    expect(disk.files.get("/p/win.txt")).toBe("one\r\nthree\r\n");
    expect(disk.files.get("/p/bare.txt")).toBe("still none");
    expect(disk.calls).not.toContain("write /p/same.ts");
  });

  it("auto holds a proposal that looks cut short; ask shows it as usual", async () => {
    const long = Array.from({ length: 40 }, (_, i) => `line ${i}`).join("\n") + "\n";
    const disk = folder({ "/p/a.ts": long, "/p/b.ts": "x\n" });
    const reply = [
      "```ts:a.ts\nline 0\n```",
      "```ts:b.ts\nx\n// ... existing code ...\ny\n```",
    ].join("\n");
    const auto = await applyReplyEdits(reply, "a", "auto", P, disk.access);
    expect(auto.edits.map((edit) => [edit.status, edit.truncated])).toEqual([
      ["pending", true],
      ["pending", true],
    ]);
    expect(disk.calls).toEqual([]);
    // "Всегда разрешать (Авто)" does not write the held ones unless pressed.
    const all = await approveAllEdits(auto.edits, "a-edit-1", disk.access);
    expect(all.edits.map((edit) => edit.id)).toEqual(["a-edit-1"]);
    const ask = await applyReplyEdits(reply, "a", "ask", P, disk.access);
    expect(ask.edits.map((edit) => edit.truncated)).toEqual([undefined, undefined]);
  });
});

describe("card actions", () => {
  it("rollback restores the content from reply time, also after reject and approve again", async () => {
    const disk = folder({ "/p/src/App.tsx": "v1\n" });
    const [edit, created] = (await applyReplyEdits(REPLY, "a", "ask", P, disk.access)).edits;
    if (!edit || !created) throw new Error("two changes expected");
    const rejected = rejectEdit({ ...edit, error: "old failure" });
    expect(rejected).toEqual({ ...edit, status: "rejected" });
    const approved = await approveEdit(rejected, disk.access);
    expect(approved.edit.status).toBe("applied");
    expect(approved.notice).toBe("Применено: src/App.tsx");
    expect(disk.files.get("/p/src/App.tsx")).toBe("export const App = 2;\n");
    const reverted = await rollbackEdit(approved.edit, disk.access);
    expect(reverted.edit.status).toBe("reverted");
    expect(reverted.notice).toBe("Откачено: src/App.tsx");
    expect(disk.files.get("/p/src/App.tsx")).toBe("v1\n");
    const again = await approveEdit(reverted.edit, disk.access);
    expect(again.edit.status).toBe("applied");

    // A file the change created is removed again.
    const createdNow = await approveEdit(created, disk.access);
    const removed = await rollbackEdit(createdNow.edit, disk.access);
    expect(removed.edit.status).toBe("reverted");
    expect(disk.files.has("/p/src/new.ts")).toBe(false);
    expect(disk.calls.at(-1)).toBe("remove /p/src/new.ts");
    // Applying it again creates it once more.
    expect((await approveEdit(removed.edit, disk.access)).edit.status).toBe("applied");
    expect(disk.files.get("/p/src/new.ts")).toBe("export {};\n");
  });

  it("a file changed on disk is not overwritten until the user insists", async () => {
    const disk = folder({ "/p/src/App.tsx": "v1\n" });
    const edit = only((await applyReplyEdits(REPLY, "a", "ask", P, disk.access)).edits);
    disk.files.set("/p/src/App.tsx", "v2 edited by hand\n");
    const stale = await approveEdit(edit, disk.access);
    expect(stale).toMatchObject({
      edit: {
        status: "pending",
        conflict: "apply",
        error: "Файл изменён на диске после предложения",
      },
      written: null,
      notice: "Файл изменён на диске после предложения",
    });
    expect(disk.files.get("/p/src/App.tsx")).toBe("v2 edited by hand\n");
    // A file that appeared where a new one was proposed is a change on disk too.
    const created = (await applyReplyEdits(REPLY, "b", "ask", P, disk.access)).edits[1];
    if (!created) throw new Error("a second change expected");
    disk.files.set("/p/src/new.ts", "made meanwhile");
    expect((await approveEdit(created, disk.access)).edit.conflict).toBe("apply");

    const forced = await approveEdit(stale.edit, disk.access, true);
    expect(forced.edit.status).toBe("applied");
    expect(forced.edit).not.toHaveProperty("conflict");
    expect(forced.edit).not.toHaveProperty("error");
    expect(disk.files.get("/p/src/App.tsx")).toBe("export const App = 2;\n");

    // Rollback likewise: the file no longer holds what the card wrote.
    disk.files.set("/p/src/App.tsx", "v3 edited again\n");
    const refused = await rollbackEdit(forced.edit, disk.access);
    expect(refused.edit).toMatchObject({ status: "applied", conflict: "rollback" });
    expect(disk.files.get("/p/src/App.tsx")).toBe("v3 edited again\n");
    const insisted = await rollbackEdit(refused.edit, disk.access, true);
    expect(insisted.edit.status).toBe("reverted");
    expect(disk.files.get("/p/src/App.tsx")).toBe("v1\n");
  });

  it("rollback never writes content it did not capture, and a created file already gone is reverted", async () => {
    const disk = folder({});
    const uncaptured: FileEdit = {
      id: "e0",
      relPath: "a.ts",
      lang: "ts",
      content: "x\n",
      lineCount: 2,
      status: "applied",
      previousContent: null,
      fileExistedBefore: true,
      projectPath: "/p",
      projectName: "p",
    };
    disk.files.set("/p/a.ts", "x\n");
    const refused = await rollbackEdit(uncaptured, disk.access, true);
    expect(refused.edit.error).toBe("Прежнее содержимое файла не сохранено — откат невозможен");
    expect(disk.calls).toEqual([]);
    const gone = await rollbackEdit(
      { ...uncaptured, relPath: "b.ts", fileExistedBefore: false },
      disk.access,
    );
    expect(gone.edit.status).toBe("reverted");
    expect(disk.calls).toEqual([]);
  });

  it("acts in the change's own project whatever path the caller knows", async () => {
    const disk = folder({ "/a/src/App.tsx": "in a\n" });
    const edit = only(
      (await applyReplyEdits(REPLY, "a", "ask", { path: "/a", name: "A" }, disk.access)).edits,
    );
    await approveEdit(edit, disk.access);
    expect(disk.calls).toEqual(["write /a/src/App.tsx"]);
    expect([...disk.files.keys()].every((path) => path.startsWith("/a/"))).toBe(true);
  });

  it("a failed write or rollback keeps the status and reports the failure", async () => {
    const disk = folder({}, { refused: ["/p/src/App.tsx"] });
    const edit = only((await applyReplyEdits(REPLY, "a", "ask", P, disk.access)).edits);
    const approved = await approveEdit(edit, disk.access);
    expect(approved).toMatchObject({
      edit: { status: "pending", error: "Ошибка записи файла: отказано" },
      written: null,
      notice: "Ошибка записи файла: отказано",
    });
    const silent: ProjectFileAccess = {
      readText: () =>
        Promise.resolve({ exists: true, content: edit.content, lossy: false, size: 0 }),
      write: () => Promise.reject(""),
      remove: () => Promise.reject(""),
    };
    const rollback = await rollbackEdit({ ...edit, status: "applied" }, silent);
    expect(rollback.edit).toMatchObject({ status: "applied", error: "Не удалось откатить файл" });
    const unreadableNow: ProjectFileAccess = {
      ...silent,
      readText: () => Promise.reject(SIZE_TEXT),
    };
    expect((await approveEdit(edit, unreadableNow)).edit.conflict).toBe("apply");
  });

  it("approve-all writes the pressed and the pending changes, going on after a failure", async () => {
    const disk = folder({}, { refused: ["/p/a.ts"] });
    const base = {
      lang: "ts",
      content: "x",
      lineCount: 1,
      previousContent: null,
      fileExistedBefore: false,
      projectPath: "/p",
      projectName: "p",
    };
    const edits: FileEdit[] = [
      { ...base, id: "e0", relPath: "a.ts", status: "pending" },
      { ...base, id: "e1", relPath: "b.ts", status: "rejected" },
      { ...base, id: "e2", relPath: "c.ts", status: "pending" },
      { ...base, id: "e3", relPath: "d.ts", status: "plan_readonly" },
    ];
    const result = await approveAllEdits(edits, "e1", disk.access);
    expect(result.edits.map((edit) => [edit.id, edit.status, edit.error])).toEqual([
      ["e0", "pending", "Ошибка записи файла: отказано"],
      ["e1", "applied_auto", undefined],
      ["e2", "applied_auto", undefined],
    ]);
    expect(result.notice).toBe("Режим Автоправки включён · применено файлов: 2");
  });

  it("roll back all: the applied changes, the last first, each under the single rules", async () => {
    const disk = folder({ "/p/one.ts": "1\n", "/p/two.ts": "2\n", "/p/three.ts": "3\n" });
    const reply = ["one", "two", "three"]
      .map((name) => `\`\`\`ts:${name}.ts\nnew ${name}\n\`\`\``)
      .join("\n");
    const applied = (await applyReplyEdits(reply, "a", "auto", P, disk.access)).edits;
    disk.files.set("/p/two.ts", "edited by hand\n");
    disk.calls.length = 0;
    const result = await rollbackAllEdits(
      [...applied, { ...only(applied), id: "x", status: "rejected" }],
      disk.access,
    );
    expect(disk.calls).toEqual(["write /p/three.ts", "write /p/one.ts"]);
    expect(result.edits.map((edit) => [edit.relPath, edit.status, edit.conflict])).toEqual([
      ["three.ts", "reverted", undefined],
      ["two.ts", "applied_auto", "rollback"],
      ["one.ts", "reverted", undefined],
    ]);
    expect(result.notice).toBe("Откачено файлов: 2");
    expect(disk.files.get("/p/two.ts")).toBe("edited by hand\n");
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
      { ...tab, text: "new", savedText: "new", revision: 1 },
      other,
    ]);
  });
});
