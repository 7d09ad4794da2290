import { Save, X } from "lucide-react";
import { useEffect, useRef, type ReactElement } from "react";

import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { isDirty } from "../../shell/editorTabs";
import { useAttachMenu } from "../chat/attachments/AttachMenu";
import { forgetClosedEditors } from "./Editor";
import { FileIcon } from "./FileIcon";
import { showInList } from "./QuickOpen";
import { IDE_TEXT } from "./ideTexts";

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

  return (
    <div className="zv-tabs" data-testid="tab-bar">
      <div className="zv-tabs__list" role="tablist" ref={listRef}>
        {tabs.map((tab) => {
          const selected = tab.path === activePath;
          return (
            // The tab itself holds the name; its close button sits beside it, not inside.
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
                tabIndex={0}
                aria-selected={selected}
                className="zv-tabs__label"
                onKeyDown={(event) => {
                  if (event.key === "Enter" || event.key === " ") store.selectTab(tab.path);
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
              <button
                type="button"
                className="zv-tabs__close"
                title={IDE_TEXT.closeTab}
                aria-label={`${IDE_TEXT.closeTab} ${tab.title}`}
                onClick={(event) => {
                  // Closing a tab does not activate it first.
                  event.stopPropagation();
                  void store.closeTab(tab.path);
                }}
              >
                <X size={12} aria-hidden="true" />
              </button>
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
