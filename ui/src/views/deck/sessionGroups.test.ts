import { describe, expect, it } from "vitest";

import { newSession, type ChatMessage, type ChatSession } from "../../shell/sessions";
import { sessionGroups } from "./sessionGroups";

function session(id: string, title: string, extra: Partial<ChatSession> = {}): ChatSession {
  return { ...newSession(null, 1), id, title, persisted: true, ...extra };
}

function said(content: string): ChatMessage {
  return { id: `u-${content}`, role: "user", content, createdAt: 1, isStreaming: false };
}

const ids = (list: readonly ChatSession[]) => list.map((entry) => entry.id);

describe("session groups", () => {
  const sessions = [
    session("fresh", "Новая задача", { persisted: false }),
    session("fix", "Fix login"),
    session("pin2", "Кэш", { pinned: true }),
    session("private", "Приватный чат", { isPrivate: true, messages: [said("fix")] }),
    session("unsaved-written", "Черновик", { persisted: false, messages: [said("привет")] }),
    session("pin1", "Релиз", { pinned: true, projectName: "Billing" }),
    session("stored-unloaded", "Отчёт", { messagesLoaded: false }),
    session("loaded", "Миграция", { messages: [said("Перенести FIXTURES в SQLite")] }),
  ];

  it("lists stored or written-in sessions, never private ones, pinned first in list order", () => {
    const groups = sessionGroups(sessions, "");
    expect(ids(groups.pinned)).toEqual(["pin2", "pin1"]);
    expect(ids(groups.others)).toEqual(["fix", "unsaved-written", "stored-unloaded", "loaded"]);
  });

  it.each([
    ["fix", [], ["fix", "loaded"]],
    ["  FIX ", [], ["fix", "loaded"]],
    ["billing", ["pin1"], []],
    ["привет", [], ["unsaved-written"]],
    ["нет такого", [], []],
  ])("searching %j finds pinned %j and others %j", (search, pinned, others) => {
    const groups = sessionGroups(sessions, search);
    expect(ids(groups.pinned)).toEqual(pinned);
    expect(ids(groups.others)).toEqual(others);
  });
});
