import { useEffect, useRef, useState, type ReactElement } from "react";

import { useI18n } from "../../../i18n";
import { FileIcon } from "../../ide/FileIcon";
import { showInList } from "../../ide/QuickOpen";
import { markedRuns } from "../../ide/quickOpenSearch";
import { useChoiceWhenAnswered, useProjectFileSearch } from "../../ide/useProjectFileSearch";

export interface MentionPickerProps {
  /** The active project's folder; null shows why nothing can be attached. */
  root: string | null;
  /** Files attached already: marked in the list. */
  attached: readonly string[];
  onPick: (relPath: string) => void;
  onClose: () => void;
}

function MentionList({
  root,
  attached,
  onPick,
  onClose,
}: MentionPickerProps & { root: string }): ReactElement {
  const { t } = useI18n();
  const [query, setQuery] = useState("");
  const found = useProjectFileSearch(root, query);
  const { items, truncated, loaded } = found;
  const pickChosen = useChoiceWhenAnswered(found, query, (item) => {
    onPick(item.path);
  });
  const [selected, setSelected] = useState(0);
  const [itemsShown, setItemsShown] = useState(items);
  if (itemsShown !== items) {
    setItemsShown(items);
    setSelected(0);
  }
  const listRef = useRef<HTMLUListElement>(null);
  useEffect(() => {
    showInList(listRef.current?.querySelector(`[data-index="${selected}"]`));
  }, [selected]);

  return (
    <>
      <input
        className="zv-mention__input"
        autoFocus
        role="combobox"
        aria-expanded="true"
        aria-controls="zv-mention-list"
        aria-activedescendant={items.length > 0 ? `zv-mention-${selected}` : undefined}
        aria-label={t("attach.pickerLabel")}
        placeholder={t("attach.pickerPlaceholder")}
        spellCheck={false}
        value={query}
        data-testid="mention-input"
        onChange={(event) => {
          setQuery(event.target.value);
        }}
        onKeyDown={(event) => {
          if (event.key === "ArrowDown" || event.key === "ArrowUp") {
            event.preventDefault();
            const step = event.key === "ArrowDown" ? 1 : -1;
            setSelected((at) => Math.min(Math.max(at + step, 0), Math.max(items.length - 1, 0)));
          } else if (event.key === "Enter" || event.key === "Tab") {
            // Tab with nothing to attach moves on as usual.
            if (pickChosen(selected)) event.preventDefault();
          } else if (event.key === "Escape") {
            event.preventDefault();
            event.stopPropagation();
            onClose();
          }
        }}
        onBlur={onClose}
      />
      <ul className="zv-mention__list" id="zv-mention-list" role="listbox" ref={listRef}>
        {items.map((item, index) => {
          const name = item.path.slice(item.path.lastIndexOf("/") + 1);
          return (
            <li
              key={item.path}
              id={`zv-mention-${index}`}
              data-index={index}
              role="option"
              aria-selected={index === selected}
              className={`zv-mention__item${attached.includes(item.path) ? " zv-mention__item--attached" : ""}`}
              data-testid="mention-item"
              data-path={item.path}
              onMouseDown={(event) => {
                // The input keeps the focus, so that its blur does not close the list first.
                event.preventDefault();
                onPick(item.path);
              }}
            >
              <FileIcon name={name} size={13} />
              <span className="zv-mention__path">
                {markedRuns(item.path, item.matched).map((run, at) =>
                  run.matched ? <mark key={at}>{run.text}</mark> : run.text,
                )}
              </span>
            </li>
          );
        })}
      </ul>
      {loaded && items.length === 0 && (
        <div className="zv-mention__note">{t("attach.pickerEmpty")}</div>
      )}
      {truncated && <div className="zv-mention__note">{t("attach.pickerCapped")}</div>}
    </>
  );
}

/**
 * The @ picker: a fuzzy search over every file of the project, through the
 * same core search as Ctrl+P. Enter or a click attaches the file; Escape or
 * leaving the search closes it.
 */
export function MentionPicker(props: MentionPickerProps): ReactElement {
  const { t } = useI18n();
  return (
    <div
      className="zv-mention"
      role="dialog"
      aria-label={t("attach.pickerLabel")}
      data-testid="mention-picker"
    >
      {props.root === null ? (
        <div
          className="zv-mention__note"
          tabIndex={-1}
          ref={(element) => element?.focus()}
          onBlur={props.onClose}
          onKeyDown={(event) => {
            if (event.key === "Escape") props.onClose();
          }}
        >
          {t("attach.pickerNoProject")}
        </div>
      ) : (
        <MentionList {...props} root={props.root} />
      )}
    </div>
  );
}
