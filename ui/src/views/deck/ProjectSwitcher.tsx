import { Check, ChevronDown, Folder, FolderOpen } from "lucide-react";
import { useRef, useState, type ReactElement } from "react";

import { storedText } from "../../i18n";
import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { DECK_TEXT } from "./deckTexts";
import { useDismiss } from "../../shell/useDismiss";

/** The sidebar's head: the active project, and a list of every remembered one to switch to. */
export function ProjectSwitcher(): ReactElement {
  const store = useAppStore();
  const projects = useAppState((state) => state.projects);
  const active = useAppState((state) => state.activeProject);
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  // The list closes on a press anywhere else and on Escape, as menus do.
  useDismiss(
    open,
    () => {
      setOpen(false);
    },
    root,
  );

  return (
    <div className="zv-switcher" ref={root}>
      <button
        type="button"
        className="zv-switcher__button"
        aria-haspopup="listbox"
        aria-expanded={open}
        data-testid="project-switcher"
        onClick={() => {
          setOpen((value) => !value);
        }}
      >
        <Folder size={16} aria-hidden="true" className="zv-switcher__glyph" />
        <span className="zv-switcher__text">
          <span className="zv-switcher__name">{active?.name ?? DECK_TEXT.chooseProject}</span>
          <span className="zv-switcher__stack">
            {active?.stack ? storedText("projectStack.local", active.stack) : DECK_TEXT.noFolder}
          </span>
        </span>
        <ChevronDown
          size={14}
          aria-hidden="true"
          className={
            open ? "zv-switcher__chevron zv-switcher__chevron--open" : "zv-switcher__chevron"
          }
        />
      </button>
      {open && (
        <ul className="zv-switcher__list" role="listbox" data-testid="project-switcher-list">
          {projects.map((project) => {
            const selected = project.path === active?.path;
            return (
              <li key={project.path} role="option" aria-selected={selected}>
                <button
                  type="button"
                  className={
                    selected ? "zv-switcher__item zv-switcher__item--active" : "zv-switcher__item"
                  }
                  title={project.path}
                  onClick={() => {
                    setOpen(false);
                    void store.openProject(project);
                  }}
                >
                  <span className="zv-switcher__item-name">{project.name}</span>
                  {selected && <Check size={13} aria-hidden="true" />}
                </button>
              </li>
            );
          })}
          <li role="presentation">
            <button
              type="button"
              className="zv-switcher__item zv-switcher__item--open"
              onClick={() => {
                setOpen(false);
                void store.addProjectFolder();
              }}
            >
              <FolderOpen size={14} aria-hidden="true" />
              <span>{DECK_TEXT.openFolder}</span>
            </button>
          </li>
        </ul>
      )}
    </div>
  );
}
