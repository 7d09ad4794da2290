import { StateEffect, type Extension } from "@codemirror/state";
import { EditorView, ViewPlugin, type ViewUpdate } from "@codemirror/view";

/** How long after the last key or caret move the cursor starts blinking again. */
const CURSOR_STEADY_MS = 500;

/** The editor's class while the cursor holds still. */
const STEADY_CURSOR_CLASS = "zv-cursor-steady";

/** Sent when keys and caret moves paused long enough for the cursor to blink again. */
const blinkAgain = StateEffect.define();

/**
 * The cursor holds still while keys come, and blinks again once they pause.
 *
 * The drawn cursor blinks by a CSS animation that the editor restarts on
 * every caret move, so that the cursor shows while typing. A restarted
 * animation costs the browser a new animation on every key: in Chromium a
 * key's frame took 15 ms instead of 4 at a third of the keys. Holding the
 * animation off while keys come shows the cursor just as well, and only the
 * pause that ends a burst restarts it.
 */
export function steadyCursorWhileTyping(): Extension {
  const plugin = ViewPlugin.fromClass(
    class {
      steady = false;
      timer: ReturnType<typeof setTimeout> | null = null;
      constructor(readonly view: EditorView) {}
      update(update: ViewUpdate) {
        if (update.transactions.some((tr) => tr.effects.some((effect) => effect.is(blinkAgain)))) {
          this.steady = false;
          return;
        }
        if (!update.transactions.some((tr) => tr.selection !== undefined)) return;
        this.steady = true;
        this.cancel();
        this.timer = setTimeout(() => {
          this.timer = null;
          this.view.dispatch({ effects: blinkAgain.of(null) });
        }, CURSOR_STEADY_MS);
      }
      cancel() {
        if (this.timer !== null) clearTimeout(this.timer);
        this.timer = null;
      }
      destroy() {
        this.cancel();
      }
    },
  );
  return [
    plugin,
    EditorView.editorAttributes.of((view) =>
      view.plugin(plugin)?.steady === true ? { class: STEADY_CURSOR_CLASS } : null,
    ),
    EditorView.theme({
      // Important: the editor names the animation in the layer's own style on every caret move.
      [`&.${STEADY_CURSOR_CLASS} > .cm-scroller > .cm-cursorLayer`]: {
        animation: "none !important",
      },
    }),
  ];
}
