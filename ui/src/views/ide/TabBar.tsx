import { Save, X } from "lucide-react";
import { useEffect, useRef, type KeyboardEvent, type ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { isDirty } from "../../shell/editorTabs";
import { useAttachMenu } from "../chat/attachments/AttachMenu";
import { forgetClosedEditors } from "./Editor";
import { FileIcon } from "./FileIcon";
import { showInList } from "./QuickOpen";
import { IDE_TEXT } from "./ideTexts";

/**
 * Where an arrow, Home or End moves from tab `at` of `count`, wrapping at the
 * ends; null for any other key.
 *
 * @example tabTarget("ArrowLeft", 0, 3) // 2
 */
export function tabTarget(key: string, at: number, count: number): number | null {
  if (count === 0) return null;
  if (key === "ArrowRight") return (at + 1) % count;
  if (key === "ArrowLeft") return (at - 1 + count) % count;
  if (key === "Home") return 0;
  if (key === "End") return count - 1;
  return null;
}

function focusTab(list: HTMLElement | null, path: string): void {
  const tab = [...(list?.querySelectorAll<HTMLElement>(".zv-tabs__tab") ?? [])].find(
    (element) => element.dataset["path"] === path,
  );
  tab?.querySelector<HTMLElement>('[role="tab"]')?.focus();
}

/** The open files in opening order, with the active tab's path and its save button. */
export function TabBar(): ReactElement {
  const store = useAppStore();
  const tabs = useAppState((state) => state.editorTabs);
  const activePath = useAppState((state) => state.activeTabPath);
  const active = tabs.find((tab) => tab.path === activePath) ?? null;
  const listRef = useRef<HTMLDivElement>(null);
  const openPaths = tabs.map((tab) => tab.path).join("\n");
  const attachMenu = useAttachMenu();

  // The active tab is always in sight, however many tabs are open.
  useEffect(() => {
    const list = listRef.current;
    if (list === null || activePath === null) return;
    const tab = [...list.querySelectorAll<HTMLElement>(".zv-tabs__tab")].find(
      (element) => element.dataset["path"] === activePath,
    );
    showInList(tab);
  }, [activePath, openPaths]);

  useEffect(() => {
    forgetClosedEditors(openPaths === "" ? [] : openPaths.split("\n"));
  }, [openPaths]);

  /** The tabs pattern: arrows, Home and End select and focus a tab; Delete closes it. */
  const onTabKey = (event: KeyboardEvent<HTMLElement>, path: string) => {
    const at = tabs.findIndex((tab) => tab.path === path);
    const target = tabTarget(event.key, at, tabs.length);
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      store.selectTab(path);
    } else if (event.key === "Delete") {
      event.preventDefault();
      // The focus stays in the list, on the tab that takes the closed one's place.
      const next = tabs[at + 1] ?? tabs[at - 1];
      void store.closeTab(path).then((closed) => {
        if (closed && next !== undefined) focusTab(listRef.current, next.path);
      });
    } else if (target !== null) {
      event.preventDefault();
      const tab = tabs[target];
      if (tab === undefined) return;
      store.selectTab(tab.path);
      focusTab(listRef.current, tab.path);
    }
  };

  return (
    <div className="zv-tabs" data-testid="tab-bar">
      <div className="zv-tabs__list" role="tablist" ref={listRef}>
        {tabs.map((tab, index) => {
          const selected = tab.path === activePath;
          return (
            // The tab list holds only tabs: the keyboard closes a tab with Delete, and the
            // mouse's close mark beside the name is hidden from assistive technology.
            <div
              key={tab.path}
              data-path={tab.path}
              className={`zv-tabs__tab${selected ? " zv-tabs__tab--active" : ""}`}
              title={tab.relPath}
              onClick={() => {
                store.selectTab(tab.path);
              }}
              onContextMenu={(event) => {
                attachMenu.open(event, tab.relPath);
              }}
            >
              <span
                role="tab"
                // One stop for the whole list: the selected tab, or the first when none is.
                tabIndex={selected || (active === null && index === 0) ? 0 : -1}
                aria-selected={selected}
                className="zv-tabs__label"
                onKeyDown={(event) => {
                  onTabKey(event, tab.path);
                }}
              >
                <FileIcon name={tab.title} size={13} />
                <span className="zv-tabs__name">{tab.title}</span>
                {isDirty(tab) && (
                  <span
                    className="zv-tabs__dirty"
                    title={IDE_TEXT.unsaved}
                    aria-label={IDE_TEXT.unsaved}
                  />
                )}
              </span>
              <span
                className="zv-tabs__close"
                aria-hidden="true"
                title={`${IDE_TEXT.closeTab} ${tab.title}`}
                onClick={(event) => {
                  // Closing a tab does not activate it first.
                  event.stopPropagation();
                  void store.closeTab(tab.path);
                }}
              >
                <X size={12} />
              </span>
            </div>
          );
        })}
      </div>
      {active && (
        <div className="zv-tabs__end">
          <span className="zv-tabs__path">{active.relPath}</span>
          <button
            type="button"
            className="zv-tabs__save"
            disabled={!isDirty(active)}
            onClick={() => void store.saveTab(active.path)}
          >
            <Save size={13} aria-hidden="true" />
            {IDE_TEXT.save}
          </button>
        </div>
      )}
      {attachMenu.menu}
    </div>
  );
}
