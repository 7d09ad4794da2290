import { Folder, FolderOpen, FolderPlus, GitBranch, X } from "lucide-react";
import type { ReactElement } from "react";

import { storedText, useI18n } from "../../i18n";
import type { ProjectEntry } from "../../shell/projectEntry";
import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { fileCountLabel } from "./fileCountLabel";

/** How many remembered projects the start screen lists. */
export const START_SCREEN_PROJECTS = 6;

function ProjectRow({ project, active }: { project: ProjectEntry; active: boolean }): ReactElement {
  const { t } = useI18n();
  const store = useAppStore();
  const open = () => void store.openProject(project);
  // The row opens on a press anywhere; its one button carries the keyboard and
  // the name, so the remove button is not nested inside another control.
  return (
    <div className="zv-project-row" data-testid="home-project" onClick={open}>
      <button type="button" className="zv-project-row__open">
        <Folder size={16} aria-hidden="true" className="zv-project-row__glyph" />
        <span className="zv-project-row__text">
          <span className="zv-project-row__name">
            {project.name}
            {active && <span className="zv-project-row__dot" data-testid="home-project-active" />}
          </span>
          <span className="zv-project-row__path">{project.path}</span>
        </span>
        <span className="zv-project-row__chips">
          {project.stack && (
            <span className="zv-chip">{storedText("projectStack.local", project.stack)}</span>
          )}
          {project.gitBranch && (
            <span className="zv-chip">
              <GitBranch size={11} aria-hidden="true" />
              {project.gitBranch}
            </span>
          )}
          <span className="zv-chip">{fileCountLabel(project.fileCount)}</span>
        </span>
      </button>
      <button
        type="button"
        className="zv-project-row__remove"
        title={t("home.removeProject")}
        aria-label={t("home.removeProject")}
        onClick={(event) => {
          event.stopPropagation();
          store.removeProject(project.path);
        }}
      >
        <X size={14} aria-hidden="true" />
      </button>
    </div>
  );
}

/** The remembered project folders: the first six, or the invitation to open one. */
export function ProjectsCard(): ReactElement {
  const { t } = useI18n();
  const store = useAppStore();
  const projects = useAppState((state) => state.projects);
  const activePath = useAppState((state) => state.activeProject?.path ?? null);
  const pick = () => void store.addProjectFolder();
  return (
    <section className="zv-projects-card" data-testid="home-projects">
      <header className="zv-projects-card__head">
        <h2 className="zv-projects-card__title">
          {t("home.projectsTitle")}
          {projects.length > 0 && (
            <span className="zv-projects-card__count">{projects.length}</span>
          )}
        </h2>
        <button type="button" className="zv-button zv-button--ghost" onClick={pick}>
          <FolderPlus size={14} aria-hidden="true" />
          {t("home.openFolder")}
        </button>
      </header>
      {projects.length === 0 ? (
        <div className="zv-projects-card__empty">
          <FolderOpen size={28} aria-hidden="true" />
          <p className="zv-projects-card__empty-title">{t("home.emptyTitle")}</p>
          <p className="zv-projects-card__empty-desc">{t("home.emptyDesc")}</p>
          <button type="button" className="zv-button zv-button--primary" onClick={pick}>
            {t("home.pickFolderBtn")}
          </button>
        </div>
      ) : (
        <div className="zv-projects-card__list">
          {projects.slice(0, START_SCREEN_PROJECTS).map((project) => (
            <ProjectRow key={project.path} project={project} active={project.path === activePath} />
          ))}
        </div>
      )}
    </section>
  );
}
