import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { useEffect, useLayoutEffect, useRef, useState, type ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import "../chat/syntax.css";
import { DiskCompareDialog } from "./DiskCompareDialog";
import { editorExtensions, languageSlot, loadLanguage, readOnlySlot, textOf } from "./editorSetup";
import { lineSeparatorOf } from "./lineSeparator";
import { IDE_TEXT } from "./ideTexts";
import "./editor.css";

export interface EditorProps {
  /** The file's name, which picks the colouring language. */
  name: string;
  text: string;
  onChange: (text: string) => void;
  onSave: () => void;
}

/**
 * Each tab's editor state (undo history, selection, scroll target) while the
 * tab is open, so that switching tabs loses none of it; kept only while the
 * text it holds is still the tab's.
 */
const keptStates = new Map<string, { state: EditorState; text: string }>();

function freshState(text: string, readOnly: boolean, view: ViewHooks): EditorState {
  return EditorState.create({
    doc: text,
    extensions: editorExtensions(text, readOnly, {
      onSave: () => {
        view.save();
      },
      onChange: (state) => {
        view.change(state);
      },
    }),
  });
}

interface ViewHooks {
  save: () => void;
  change: (state: EditorState) => void;
}

/** The code editor of the active tab, with its language loaded on demand. */
function CodeEditor({
  path,
  name,
  text,
  readOnly,
  onChange,
  onSave,
}: EditorProps & { path: string; readOnly: boolean }): ReactElement {
  const hostRef = useRef<HTMLDivElement>(null);
  const viewRef = useRef<EditorView | null>(null);
  /** The text last handed up: the same string coming back down is no change. */
  const emitted = useRef(text);
  const latest = useRef({ onChange, onSave });
  latest.current = { onChange, onSave };
  const hooks = useRef<ViewHooks>({
    save: () => {
      latest.current.onSave();
    },
    change: (state) => {
      emitted.current = textOf(state);
      latest.current.onChange(emitted.current);
    },
  });

  useLayoutEffect(() => {
    const host = hostRef.current;
    if (host === null) return;
    const kept = keptStates.get(path);
    const state =
      kept !== undefined && kept.text === text
        ? kept.state
        : freshState(text, readOnly, hooks.current);
    emitted.current = text;
    const view = new EditorView({ state, parent: host });
    viewRef.current = view;
    let live = true;
    void loadLanguage(name).then((language) => {
      if (live && language !== null) view.dispatch({ effects: languageSlot.reconfigure(language) });
    });
    return () => {
      live = false;
      keptStates.set(path, { state: view.state, text: emitted.current });
      view.destroy();
      viewRef.current = null;
    };
    // One view per tab: the component is keyed by the tab's path.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // Text replaced from outside (the disk, the agent): the editor shows it.
  useEffect(() => {
    const view = viewRef.current;
    if (view === null || text === emitted.current) return;
    emitted.current = text;
    const separator = lineSeparatorOf(text);
    if (separator !== view.state.lineBreak) {
      view.setState(freshState(text, readOnly, hooks.current));
      void loadLanguage(name).then((language) => {
        if (language !== null && viewRef.current === view)
          view.dispatch({ effects: languageSlot.reconfigure(language) });
      });
      return;
    }
    view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
  }, [text, readOnly, name]);

  useEffect(() => {
    const view = viewRef.current;
    if (view === null || view.state.readOnly === readOnly) return;
    view.dispatch({ effects: readOnlySlot.reconfigure(EditorState.readOnly.of(readOnly)) });
  }, [readOnly]);

  return <div className="zv-code" ref={hostRef} data-testid="code-editor" data-path={path} />;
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
          ownText={tab.text}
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
