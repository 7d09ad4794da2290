import { MergeView } from "@codemirror/merge";
import { EditorState } from "@codemirror/state";
import { EditorView, lineNumbers } from "@codemirror/view";
import { X } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, type ReactElement } from "react";

import { useAppStore } from "../../shell/AppStoreContext";
import { useDismiss } from "../../shell/useDismiss";
import { lineSeparatorOf } from "./lineSeparator";
import { IDE_TEXT } from "./ideTexts";

/** One side of the comparison, named for assistive technology by the caption above it. */
function sideConfig(text: string, label: string) {
  return {
    doc: text,
    extensions: [
      EditorState.lineSeparator.of(lineSeparatorOf(text)),
      EditorState.readOnly.of(true),
      EditorView.editable.of(false),
      EditorView.contentAttributes.of({ "aria-label": label }),
      lineNumbers(),
    ],
  };
}

export interface DiskCompareDialogProps {
  path: string;
  name: string;
  diskText: string;
  ownText: string;
  onClose: () => void;
}

/** The disk's text beside the tab's unsaved text, changes marked, with the two ways out. */
export function DiskCompareDialog({
  path,
  name,
  diskText,
  ownText,
  onClose,
}: DiskCompareDialogProps): ReactElement {
  const store = useAppStore();
  const hostRef = useRef<HTMLDivElement>(null);
  const closeRef = useRef<HTMLButtonElement>(null);
  const dialogRef = useRef<HTMLDivElement>(null);
  // Before the focus move below, so that Escape gives the focus back to the opener.
  useDismiss(true, onClose, dialogRef, { outsidePress: false });

  useLayoutEffect(() => {
    const host = hostRef.current;
    if (host === null) return;
    const merge = new MergeView({
      a: sideConfig(diskText, IDE_TEXT.compareDisk),
      b: sideConfig(ownText, IDE_TEXT.compareMine),
      parent: host,
      collapseUnchanged: { margin: 3, minSize: 8 },
      gutter: true,
    });
    return () => {
      merge.destroy();
    };
  }, [diskText, ownText]);

  useEffect(() => {
    closeRef.current?.focus();
  }, []);

  return (
    <div className="zv-compare__backdrop">
      <div
        className="zv-compare"
        role="dialog"
        aria-modal="true"
        aria-label={`${IDE_TEXT.compareTitle}: ${name}`}
        data-testid="disk-compare"
        ref={dialogRef}
      >
        <header className="zv-compare__header">
          <span className="zv-compare__title">
            {IDE_TEXT.compareTitle}: {name}
          </span>
          <button
            type="button"
            ref={closeRef}
            className="zv-compare__close"
            aria-label={IDE_TEXT.closeTab}
            title={IDE_TEXT.closeTab}
            onClick={onClose}
          >
            <X size={14} aria-hidden="true" />
          </button>
        </header>
        <div className="zv-compare__sides">
          <span>{IDE_TEXT.compareDisk}</span>
          <span>{IDE_TEXT.compareMine}</span>
        </div>
        <div className="zv-compare__body" ref={hostRef} />
        <footer className="zv-compare__footer">
          <button
            type="button"
            className="zv-editor-bar__button"
            onClick={() => {
              store.loadDiskText(path);
              onClose();
            }}
          >
            {IDE_TEXT.loadFromDisk}
          </button>
          <button
            type="button"
            className="zv-editor-bar__button"
            onClick={() => {
              store.keepOwnText(path);
              onClose();
            }}
          >
            {IDE_TEXT.keepMine}
          </button>
        </footer>
      </div>
    </div>
  );
}
