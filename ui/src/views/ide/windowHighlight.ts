import type { Language } from "@codemirror/language";
import {
  RangeSetBuilder,
  StateEffect,
  type ChangeDesc,
  type EditorState,
  type Extension,
} from "@codemirror/state";
import {
  Decoration,
  ViewPlugin,
  type DecorationSet,
  type EditorView,
  type ViewUpdate,
} from "@codemirror/view";
import { TreeFragment, type ChangedRange } from "@lezer/common";
import { highlightTree, type Highlighter } from "@lezer/highlight";

/**
 * From this many characters a document is coloured by the window only: its
 * syntax tree would be parsed again on every key (tens of milliseconds at
 * 2 MiB), where the lines on screen parse in about one.
 */
export const WINDOW_HIGHLIGHT_FROM = 512 * 1024;

/** Lines above the viewport parsed with it, so that most constructs begun there colour right. */
const LEAD_LINES = 200;

/**
 * How long typing pauses before the window is parsed again: a key only moves
 * the colours with the text, so that no key waits for a parse.
 */
export const REHIGHLIGHT_PAUSE_MS = 120;

/** Asks the window colouring to parse again now (sent when typing paused). */
const rehighlight = StateEffect.define();

/** The range of the document parsed for the lines on screen: whole lines, with a lead above. */
export function highlightWindow(
  state: EditorState,
  viewport: { from: number; to: number },
): { from: number; to: number } {
  const first = state.doc.lineAt(viewport.from).number;
  const from = state.doc.line(Math.max(1, first - LEAD_LINES)).from;
  return { from, to: state.doc.lineAt(viewport.to).to };
}

/** The last parse of the window: where it began in the document, and its tree as fragments. */
interface WindowParse {
  from: number;
  fragments: readonly TreeFragment[];
}

/**
 * The fragments of the last parse that still hold after the changes made
 * since (null: none), relative to the new window; none when the window's
 * start moved or a change came before it.
 */
function reusable(
  last: WindowParse,
  changes: ChangeDesc | null,
  from: number,
  length: number,
): TreeFragment[] {
  if (changes === null) return last.from === from ? cut(last.fragments, length) : [];
  if (changes.mapPos(last.from) !== from) return [];
  const ranges: ChangedRange[] = [];
  changes.iterChangedRanges((fromA, toA, fromB, toB) => {
    ranges.push({
      fromA: fromA - last.from,
      toA: toA - last.from,
      fromB: fromB - from,
      toB: toB - from,
    });
  });
  if (ranges.some((range) => range.fromA < 0)) return [];
  return cut(TreeFragment.applyChanges(last.fragments, ranges), length);
}

/** Fragments cut at the end of a text of `length`: nothing past it is reused. */
function cut(fragments: readonly TreeFragment[], length: number): TreeFragment[] {
  return fragments
    .filter((fragment) => fragment.from < length)
    .map((fragment) =>
      fragment.to <= length
        ? fragment
        : new TreeFragment(
            fragment.from,
            length,
            fragment.tree,
            fragment.offset,
            fragment.openStart,
            true,
          ),
    );
}

/**
 * Colours the lines on screen of a large document: the text of the window is
 * parsed on its own with the language's parser (reusing the last parse where
 * the text did not change) and marked with the palette's token colours. A
 * window moved by scrolling is coloured at once; a change of the text only
 * moves the colours with it (lines it brings on screen stay plain meanwhile),
 * and the window is parsed again when typing pauses.
 */
export function windowHighlighting(language: Language, highlighter: Highlighter): Extension {
  const marks = new Map<string, Decoration>();
  const markOf = (classes: string) => {
    let mark = marks.get(classes);
    if (mark === undefined) {
      mark = Decoration.mark({ class: classes });
      marks.set(classes, mark);
    }
    return mark;
  };
  const decorate = (view: EditorView, last: WindowParse | null, changes: ChangeDesc | null) => {
    const { from, to } = highlightWindow(view.state, view.viewport);
    // Lines joined by "\n" whatever the file's separator: positions count one per break.
    const text = view.state.doc.sliceString(from, to, "\n");
    const fragments = last !== null ? reusable(last, changes, from, text.length) : [];
    const tree = language.parser.parse(text, fragments);
    const builder = new RangeSetBuilder<Decoration>();
    highlightTree(tree, highlighter, (start, end, classes) => {
      builder.add(from + start, from + end, markOf(classes));
    });
    const parse: WindowParse = { from, fragments: TreeFragment.addTree(tree) };
    return { decorations: builder.finish(), parse };
  };
  return ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      parse: WindowParse;
      /** The changes of the text since the last parse, or null when there were none. */
      changes: ChangeDesc | null = null;
      timer: ReturnType<typeof setTimeout> | null = null;
      constructor(readonly view: EditorView) {
        ({ decorations: this.decorations, parse: this.parse } = decorate(view, null, null));
      }
      update(update: ViewUpdate) {
        const asked = update.transactions.some((tr) => tr.effects.some((e) => e.is(rehighlight)));
        if (update.docChanged) {
          this.changes =
            this.changes === null ? update.changes.desc : this.changes.composeDesc(update.changes);
        }
        if (asked || (update.viewportChanged && !update.docChanged)) {
          this.redecorate();
        } else if (update.docChanged) {
          this.decorations = this.decorations.map(update.changes);
          this.schedule();
        }
      }
      redecorate() {
        this.cancel();
        ({ decorations: this.decorations, parse: this.parse } = decorate(
          this.view,
          this.parse,
          this.changes,
        ));
        this.changes = null;
      }
      schedule() {
        this.cancel();
        this.timer = setTimeout(() => {
          this.timer = null;
          this.view.dispatch({ effects: rehighlight.of(null) });
        }, REHIGHLIGHT_PAUSE_MS);
      }
      cancel() {
        if (this.timer !== null) clearTimeout(this.timer);
        this.timer = null;
      }
      destroy() {
        this.cancel();
      }
    },
    { decorations: (plugin) => plugin.decorations },
  );
}
