import { useCallback, useEffect, useRef, useState, type ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { useDismiss } from "../../shell/useDismiss";
import { FileIcon } from "./FileIcon";
import { IDE_TEXT } from "./ideTexts";
import { markedRuns, type QuickOpenItem } from "./quickOpenSearch";
import { useChoiceWhenAnswered, useProjectFileSearch } from "./useProjectFileSearch";
import "./editor.css";

/** Whether a key press is Ctrl+P (Cmd+P), in any keyboard layout. */
export function isQuickOpenKey(
  event: Pick<KeyboardEvent, "key" | "code" | "ctrlKey" | "metaKey" | "altKey" | "shiftKey">,
): boolean {
  if (!(event.ctrlKey || event.metaKey) || event.altKey || event.shiftKey) return false;
  return event.key.toLowerCase() === "p" || event.code === "KeyP";
}

/** Scrolls an element into sight where the page can (a page without layout cannot). */
export function showInList(element: Element | null | undefined): void {
  (element as Partial<Element> | null | undefined)?.scrollIntoView?.({
    block: "nearest",
    inline: "nearest",
  });
}

function QuickOpenList({ root, onClose }: { root: string; onClose: () => void }): ReactElement {
  const store = useAppStore();
  const [query, setQuery] = useState("");
  const found = useProjectFileSearch(root, query);
  const { items, truncated, loaded } = found;
  const [selected, setSelected] = useState(0);
  const listRef = useRef<HTMLUListElement>(null);

  // A new answer starts the choice at its best path.
  const [itemsShown, setItemsShown] = useState(items);
  if (itemsShown !== items) {
    setItemsShown(items);
    setSelected(0);
  }

  useEffect(() => {
    showInList(listRef.current?.querySelector(`[data-index="${selected}"]`));
  }, [selected]);

  const open = (item: QuickOpenItem) => {
    onClose();
    void store.openProjectFileInIde(item.path);
  };
  const openChosen = useChoiceWhenAnswered(found, query, open);

  return (
    <>
      <input
        className="zv-quick-open__input"
        autoFocus
        role="combobox"
        aria-expanded="true"
        aria-controls="zv-quick-open-list"
        aria-activedescendant={items.length > 0 ? `zv-quick-open-${selected}` : undefined}
        aria-label={IDE_TEXT.quickOpenLabel}
        placeholder={IDE_TEXT.quickOpenPlaceholder}
        spellCheck={false}
        value={query}
        data-testid="quick-open-input"
        onChange={(event) => {
          setQuery(event.target.value);
        }}
        onKeyDown={(event) => {
          if (event.key === "ArrowDown" || event.key === "ArrowUp") {
            event.preventDefault();
            const step = event.key === "ArrowDown" ? 1 : -1;
            setSelected((at) => Math.min(Math.max(at + step, 0), Math.max(items.length - 1, 0)));
          } else if (event.key === "Enter") {
            event.preventDefault();
            openChosen(selected);
          }
        }}
      />
      <ul className="zv-quick-open__list" id="zv-quick-open-list" role="listbox" ref={listRef}>
        {items.map((item, index) => {
          const slash = item.path.lastIndexOf("/");
          const name = item.path.slice(slash + 1);
          return (
            <li
              key={item.path}
              id={`zv-quick-open-${index}`}
              data-index={index}
              role="option"
              aria-selected={index === selected}
              className="zv-quick-open__item"
              data-testid="quick-open-item"
              data-path={item.path}
              onMouseDown={(event) => {
                event.preventDefault();
                open(item);
              }}
            >
              <FileIcon name={name} size={13} />
              <span className="zv-quick-open__dir">
                {markedRuns(item.path, item.matched).map((run, at) =>
                  run.matched ? <mark key={at}>{run.text}</mark> : run.text,
                )}
              </span>
            </li>
          );
        })}
      </ul>
      {loaded && items.length === 0 && (
        <div className="zv-quick-open__note">{IDE_TEXT.quickOpenEmpty}</div>
      )}
      {truncated && <div className="zv-quick-open__note">{IDE_TEXT.quickOpenCapped}</div>}
    </>
  );
}

/** Ctrl+P: a fuzzy search over every file of the active project; Enter opens the file. */
export function QuickOpenHost(): ReactElement | null {
  const root = useAppState((state) => state.activeProject?.path ?? null);
  const [open, setOpen] = useState(false);
  const dialogRef = useRef<HTMLDivElement>(null);
  const close = useCallback(() => {
    setOpen(false);
  }, []);
  // Escape or a press outside closes it; Escape gives the focus back to where it was.
  useDismiss(open, close, dialogRef);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isQuickOpenKey(event)) return;
      event.preventDefault();
      setOpen(true);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => {
      window.removeEventListener("keydown", onKeyDown);
    };
  }, []);

  if (!open) return null;
  return (
    <div className="zv-quick-open__backdrop">
      <div
        ref={dialogRef}
        className="zv-quick-open"
        role="dialog"
        aria-modal="true"
        aria-label={IDE_TEXT.quickOpenLabel}
        data-testid="quick-open"
      >
        {root === null ? (
          <div className="zv-quick-open__note">{IDE_TEXT.quickOpenNoProject}</div>
        ) : (
          <QuickOpenList root={root} onClose={close} />
        )}
      </div>
    </div>
  );
}
