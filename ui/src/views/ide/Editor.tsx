import { EditorState, type Text } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { useEffect, useLayoutEffect, useRef, useState, type ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { isDirty } from "../../shell/editorTabs";
import { liveTextOf, provideLiveText, type LiveTextSource } from "../../shell/liveTabText";
import "../chat/syntax.css";
import { DiskCompareDialog } from "./DiskCompareDialog";
import {
  editorExtensions,
  languageSlot,
  loadedLanguage,
  loadLanguage,
  readOnlySlot,
  textOf,
  textPrefixOf,
} from "./editorSetup";
import { lineSeparatorOf } from "./lineSeparator";
import { IDE_TEXT } from "./ideTexts";
import "./editor.css";

export interface EditorProps {
  /** The file's name, which picks the colouring language. */
  name: string;
  onSave: () => void;
}

/**
 * Each tab's editor state (undo history, selection, scroll target) while the
 * tab is open, so that switching tabs loses none of it; kept only while the
 * text it holds is still the tab's.
 */
const keptStates = new Map<string, { state: EditorState; text: string }>();

/**
 * The hooks of the editor now showing each path: a kept state outlives the
 * editor it was made in, so its save and change hooks find the current one.
 */
const mountedHooks = new Map<string, ViewHooks>();

/**
 * A new editor state for a file's text, coloured from the start when its
 * language is already loaded; `languageLoaded` says whether it needs loading.
 */
function freshState(
  path: string,
  name: string,
  text: string,
  readOnly: boolean,
): { state: EditorState; languageLoaded: boolean } {
  const language = loadedLanguage(name, text.length);
  const state = EditorState.create({
    doc: text,
    extensions: editorExtensions(
      text,
      readOnly,
      {
        onSave: () => {
          mountedHooks.get(path)?.save();
        },
        onChange: (state) => {
          mountedHooks.get(path)?.change(state);
        },
      },
      language ?? [],
    ),
  });
  return { state, languageLoaded: language !== undefined };
}

/** Whether a state's language slot holds a language (plain text holds none either). */
function hasLanguage(state: EditorState): boolean {
  const language = languageSlot.get(state);
  return !(Array.isArray(language) && language.length === 0);
}

interface ViewHooks {
  save: () => void;
  change: (state: EditorState) => void;
}

/** A text the editor read out of its document, with the document it came from. */
interface ReadText {
  text: string;
  doc: Text;
}

/**
 * What the editor knows of its tab: the saved text as a document (so that
 * whether the tab is dirty is a cheap comparison of two documents that share
 * their unchanged parts), and what the store was last told.
 */
interface TabSync {
  revision: number | undefined;
  savedText: string;
  savedDoc: Text;
  dirty: boolean;
  /** The last texts read out, so that a save's text finds its document again. */
  reads: ReadText[];
}

/** The code editor of the active tab, with its language loaded on demand. */
function CodeEditor({
  path,
  name,
  readOnly,
  onSave,
}: EditorProps & { path: string; readOnly: boolean }): ReactElement {
  const store = useAppStore();
  const tab = useAppState((state) => state.editorTabs.find((open) => open.path === path) ?? null);
  const hostRef = useRef<HTMLDivElement>(null);
  const viewRef = useRef<EditorView | null>(null);
  const sync = useRef<TabSync | null>(null);
  const source = useRef<LiveTextSource>({ revision: undefined, read: () => "" });
  const latest = useRef({ onSave });
  latest.current = { onSave };
  const currentTab = () => store.getState().editorTabs.find((open) => open.path === path);

  /** The document's text, remembered with the document so that it is found again. */
  const readText = (state: EditorState): string => {
    const text = textOf(state);
    const known = sync.current;
    if (known !== null) known.reads = [{ text, doc: state.doc }, ...known.reads.slice(0, 1)];
    return text;
  };

  /** Tells the store when the tab turned dirty or clean; nothing on other keys. */
  const settleDirty = (state: EditorState, storeDirty: boolean) => {
    const known = sync.current;
    if (known === null) return;
    known.dirty = !state.doc.eq(known.savedDoc);
    if (known.dirty !== storeDirty)
      store.editTab(path, known.dirty ? readText(state) : known.savedText);
  };

  const hooks = useRef<ViewHooks>({
    save: () => {
      latest.current.onSave();
    },
    change: (state) => {
      const known = sync.current;
      if (known !== null) settleDirty(state, known.dirty);
    },
  });

  /** The saved text as a document: the one it was read from when there is one. */
  const savedDocOf = (state: EditorState, savedText: string): Text =>
    sync.current?.reads.find((read) => read.text === savedText)?.doc ??
    (savedText === textOf(state) ? state.doc : state.toText(savedText));

  useLayoutEffect(() => {
    const host = hostRef.current;
    const opened = currentTab();
    if (host === null || opened === undefined) return;
    const kept = keptStates.get(path);
    // A kept state has its language unless its editor went before the language came.
    const { state, languageLoaded } =
      kept !== undefined && kept.text === opened.text
        ? { state: kept.state, languageLoaded: hasLanguage(kept.state) }
        : freshState(path, name, opened.text, readOnly);
    const ownHooks = hooks.current;
    mountedHooks.set(path, ownHooks);
    sync.current = {
      revision: opened.revision,
      savedText: opened.savedText,
      savedDoc: opened.text === opened.savedText ? state.doc : state.toText(opened.savedText),
      dirty: isDirty(opened),
      reads: [],
    };
    const view = new EditorView({ state, parent: host });
    viewRef.current = view;
    source.current = {
      revision: opened.revision,
      // A beginning is not remembered with the document: only whole texts are saved.
      read: (maxChars) =>
        maxChars === undefined ? readText(view.state) : textPrefixOf(view.state, maxChars),
    };
    const stopProviding = provideLiveText(path, source.current);
    let live = true;
    if (!languageLoaded) {
      void loadLanguage(name, state.doc.length).then((language) => {
        if (live && language !== null)
          view.dispatch({ effects: languageSlot.reconfigure(language) });
      });
    }
    return () => {
      live = false;
      stopProviding();
      if (mountedHooks.get(path) === ownHooks) mountedHooks.delete(path);
      // The store's copy takes the unsaved text the editor held; the state is
      // kept with the text it holds, unless the tab closed or was replaced.
      const leaving = currentTab();
      if (leaving === undefined || leaving.revision !== sync.current?.revision) {
        keptStates.delete(path);
      } else if (isDirty(leaving)) {
        const text = readText(view.state);
        store.editTab(path, text);
        keptStates.set(path, { state: view.state, text });
      } else {
        keptStates.set(path, { state: view.state, text: leaving.text });
      }
      view.destroy();
      viewRef.current = null;
      sync.current = null;
    };
    // One view per tab: the component is keyed by the tab's path.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // Text replaced from outside (the disk, the agent), or a new saved text: the
  // editor shows the one and measures dirtiness against the other.
  const revision = tab?.revision;
  const savedText = tab?.savedText;
  useEffect(() => {
    const view = viewRef.current;
    const known = sync.current;
    const current = currentTab();
    if (view === null || known === null || current === undefined) return;
    if (current.revision !== known.revision) {
      // No dirtiness is measured against the old saved text meanwhile.
      sync.current = null;
      replaceText(view, path, current.text, readOnly, name);
      sync.current = known;
      known.revision = current.revision;
      known.reads = [];
      known.savedText = current.savedText;
      known.savedDoc = savedDocOf(view.state, current.savedText);
      // The live text now follows this revision.
      source.current.revision = current.revision;
    } else if (current.savedText !== known.savedText) {
      known.savedText = current.savedText;
      known.savedDoc = savedDocOf(view.state, current.savedText);
    }
    settleDirty(view.state, isDirty(current));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [revision, savedText]);

  useEffect(() => {
    const view = viewRef.current;
    if (view === null || view.state.readOnly === readOnly) return;
    view.dispatch({ effects: readOnlySlot.reconfigure(EditorState.readOnly.of(readOnly)) });
  }, [readOnly]);

  return (
    <div className="zv-editor__code" ref={hostRef} data-testid="code-editor" data-path={path} />
  );
}

/** The editor's document replaced by a text from outside, keeping the undo history where it can. */
function replaceText(
  view: EditorView,
  path: string,
  text: string,
  readOnly: boolean,
  name: string,
): void {
  if (lineSeparatorOf(text) !== view.state.lineBreak) {
    const { state, languageLoaded } = freshState(path, name, text, readOnly);
    view.setState(state);
    if (!languageLoaded) {
      void loadLanguage(name, text.length).then((language) => {
        if (language !== null && view.dom.isConnected)
          view.dispatch({ effects: languageSlot.reconfigure(language) });
      });
    }
    return;
  }
  view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
}

/** The bar over a tab whose file changed on disk while it held unsaved text. */
function DiskChangedBar({ path, onCompare }: { path: string; onCompare: () => void }) {
  const store = useAppStore();
  return (
    <div className="zv-editor-bar zv-editor-bar--warn" role="alert" data-testid="disk-changed">
      <span className="zv-editor-bar__text">{IDE_TEXT.diskChanged}</span>
      <button
        type="button"
        className="zv-editor-bar__button"
        onClick={() => {
          store.loadDiskText(path);
        }}
      >
        {IDE_TEXT.loadFromDisk}
      </button>
      <button
        type="button"
        className="zv-editor-bar__button"
        onClick={() => {
          store.keepOwnText(path);
        }}
      >
        {IDE_TEXT.keepMine}
      </button>
      <button type="button" className="zv-editor-bar__button" onClick={onCompare}>
        {IDE_TEXT.compare}
      </button>
    </div>
  );
}

/**
 * The active tab's file in the code editor, with the line that says why a
 * file is read-only and the bar that offers the disk's text when the file
 * changed under unsaved text.
 */
export function Editor(props: EditorProps): ReactElement {
  const tab = useAppState(
    (state) => state.editorTabs.find((open) => open.path === state.activeTabPath) ?? null,
  );
  const [comparing, setComparing] = useState(false);
  const path = tab?.path ?? "";
  const diskText = tab?.diskText;
  return (
    <div className="zv-editor" data-testid="editor">
      {tab?.readOnlyReason !== undefined && (
        <div className="zv-editor-bar" role="note" data-testid="read-only-reason">
          <span className="zv-editor-bar__text">{tab.readOnlyReason}</span>
        </div>
      )}
      {diskText !== undefined && (
        <DiskChangedBar
          path={path}
          onCompare={() => {
            setComparing(true);
          }}
        />
      )}
      <CodeEditor {...props} path={path} readOnly={tab?.readOnlyReason !== undefined} />
      {comparing && diskText !== undefined && tab !== null && (
        <DiskCompareDialog
          path={tab.path}
          name={tab.title}
          diskText={diskText}
          ownText={liveTextOf(tab)}
          onClose={() => {
            setComparing(false);
          }}
        />
      )}
    </div>
  );
}

/** Forgets the kept editor states of tabs that are no longer open. */
export function forgetClosedEditors(openPaths: readonly string[]): void {
  const open = new Set(openPaths);
  for (const path of keptStates.keys()) if (!open.has(path)) keptStates.delete(path);
}
