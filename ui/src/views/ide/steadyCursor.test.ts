import { EditorSelection, EditorState, StateEffect } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { editorExtensions } from "./editorSetup";

const noHooks = { onSave: () => undefined, onChange: () => undefined };
const STEADY = "zv-cursor-steady";

describe("the cursor holds still while keys come", () => {
  let view: EditorView;
  const steady = () => view.dom.classList.contains(STEADY);
  const typeAt = (at: number) => {
    view.dispatch({
      changes: { from: at, insert: "x" },
      selection: EditorSelection.cursor(at + 1),
      userEvent: "input.type",
    });
  };

  beforeEach(() => {
    vi.useFakeTimers();
    const parent = document.createElement("div");
    document.body.append(parent);
    const text = "one\ntwo\n";
    view = new EditorView({
      parent,
      state: EditorState.create({ doc: text, extensions: editorExtensions(text, false, noHooks) }),
    });
  });

  afterEach(() => {
    view.destroy();
    vi.useRealTimers();
  });

  it("steady from a key until 500 ms after the last key or caret move, then blinking again", () => {
    expect(steady()).toBe(false);
    typeAt(0);
    expect(steady()).toBe(true);
    vi.advanceTimersByTime(400);
    // A caret move alone also holds it, counted from the move.
    view.dispatch({ selection: EditorSelection.cursor(3) });
    vi.advanceTimersByTime(499);
    expect(steady()).toBe(true);
    vi.advanceTimersByTime(1);
    expect(steady()).toBe(false);
    // The next burst holds it again.
    typeAt(3);
    expect(steady()).toBe(true);
  });

  it("a transaction that moves no caret leaves the blink alone", () => {
    view.dispatch({ effects: StateEffect.appendConfig.of([]) });
    expect(steady()).toBe(false);
  });

  it("the class survives the editor's own class changes, and the pause after a closed editor does nothing", () => {
    typeAt(0);
    // Focus and theme changes rewrite the editor's class attribute.
    view.dispatch({ effects: StateEffect.appendConfig.of(EditorView.darkTheme.of(true)) });
    expect(steady()).toBe(true);
    view.destroy();
    expect(() => vi.advanceTimersByTime(1000)).not.toThrow();
  });
});
