// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { ProjectEntry } from "../shell/projectEntry";
import { newSession, type ChatSession } from "../shell/sessions";
import { beginTurn, removeSession, titleFromRequest, togglePrivate } from "./sessionOps";

const project: ProjectEntry = {
  path: "/work/app",
  name: "app",
  stack: "",
  gitBranch: "",
  fileCount: 0,
  memoryNotes: "",
  lastOpenedAt: 1,
};

function session(extra: Partial<ChatSession> = {}): ChatSession {
  return { ...newSession(null, 1), ...extra };
}

describe("titles", () => {
  it.each([
    ["a".repeat(48), "a".repeat(48)],
    ["б".repeat(60), `${"б".repeat(48)}…`],
    // Code points, not UTF-16 units: the emoji at the cut stays whole.
    [`${"x".repeat(47)}😀😀`, `${"x".repeat(47)}😀…`],
  ])("%s becomes %s", (request, title) => {
    expect(titleFromRequest(request)).toBe(title);
  });

  it("only the first request names the session; a project is taken once", () => {
    const first = beginTurn(session(), "q".repeat(60), project, 100);
    expect(first.session).toMatchObject({
      title: `${"q".repeat(48)}…`,
      projectPath: "/work/app",
      projectName: "app",
      updatedAt: 100,
      persisted: true,
    });
    expect(first.reply).toMatchObject({ role: "assistant", createdAt: 101, isStreaming: true });
    const other = { ...project, path: "/other", name: "other" };
    const second = beginTurn(first.session, "второй запрос", other, 200);
    expect(second.session.title).toBe(first.session.title);
    expect(second.session.projectPath).toBe("/work/app");
    expect(second.session.messages).toHaveLength(4);
    expect(beginTurn(session({ isPrivate: true }), "x", null, 1).session.persisted).toBe(false);
    // A stored session not opened yet has had its first request already.
    const unloaded = session({ title: "Старая", persisted: true, messagesLoaded: false });
    expect(beginTurn(unloaded, "новый запрос", null, 1).session.title).toBe("Старая");
  });
});

describe("private chat", () => {
  it("entering drops other empty private chats; leaving drops the empty one and returns", () => {
    const task = session({ id: "task-1", modelId: "grok-4.7", freedom: "plan" });
    const oldPrivate = session({ id: "priv-old", isPrivate: true });
    const talked = session({
      id: "priv-talked",
      isPrivate: true,
      messages: beginTurn(session(), "x", null, 1).session.messages,
    });
    const entered = togglePrivate([task, oldPrivate, talked], task, project, 5);
    expect(entered.entered).toBe(true);
    const created = entered.sessions[0];
    expect(created).toMatchObject({
      title: "Приватный чат",
      isPrivate: true,
      modelId: "grok-4.7",
      freedom: "plan",
    });
    expect(created?.id).toMatch(/^priv-/);
    expect(entered.sessions.map((s) => s.id)).toEqual([created?.id, "task-1", "priv-talked"]);

    const left = togglePrivate(entered.sessions, created ?? null, project, 6);
    expect(left).toMatchObject({ entered: false, activeId: "task-1" });
    expect(left.sessions.map((s) => s.id)).toEqual(["task-1", "priv-talked"]);
  });

  it("leaving with no ordinary session creates a task with the private chat's choices", () => {
    const lone = session({ id: "priv-x", isPrivate: true, reasoningEffort: "high" });
    const left = togglePrivate([lone], lone, project, 7);
    expect(left.sessions).toHaveLength(1);
    expect(left.sessions[0]).toMatchObject({
      isPrivate: false,
      reasoningEffort: "high",
      projectPath: "/work/app",
    });
    expect(left.activeId).toBe(left.sessions[0]?.id);
  });
});

describe("removeSession", () => {
  const a = session({ id: "a" });
  const b = session({ id: "b" });
  const c = session({ id: "c" });
  it.each([
    ["the active one", "b", "b", ["a", "c"], "a"],
    ["another one", "c", "a", ["a", "b"], "a"],
    ["another one while a later one is active", "a", "c", ["b", "c"], "c"],
  ])("removing %s", (_name, id, activeId, rest, active) => {
    const change = removeSession([a, b, c], activeId, id, project, 1);
    expect(change.sessions.map((s) => s.id)).toEqual(rest);
    expect(change.activeId).toBe(active);
  });

  it("the last one is replaced by a fresh session for the project", () => {
    const change = removeSession([a], "a", "a", project, 1);
    expect(change.sessions).toHaveLength(1);
    expect(change.sessions[0]).toMatchObject({ projectPath: "/work/app", persisted: false });
    expect(change.activeId).toBe(change.sessions[0]?.id);
  });
});
