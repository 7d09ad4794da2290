import {
  ChevronDown,
  ChevronRight,
  EyeOff,
  Folder,
  FolderOpen,
  FolderOpenDot,
  GitBranch,
  RefreshCw,
  Search,
} from "lucide-react";
import { Fragment, memo, useMemo, useState, type MouseEvent, type ReactElement } from "react";

import type { FileNode } from "../../bridge";
import { useI18n } from "../../i18n";
import { useAppState, useAppStore } from "../../shell/AppStoreContext";
import { useAttachMenu } from "../chat/attachments/AttachMenu";
import { FileIcon } from "./FileIcon";
import { IDE_TEXT, SKELETON_ROWS } from "./ideTexts";
import { initialExpanded, shownPaths, toggled, treeFilter } from "./treeFilter";

/** What one level of the tree needs to draw its rows. */
interface TreeLevel {
  /** Paths left visible by the filter; null shows everything and expands only the set. */
  shown: ReadonlySet<string> | null;
  expanded: ReadonlySet<string>;
  activePath: string | null;
  onToggle: (path: string) => void;
  onOpen: (node: FileNode) => void;
  /** The file's context menu ("Добавить в чат"). */
  onMenu: (event: MouseEvent, node: FileNode) => void;
}

/**
 * The line standing where the tree's limits left entries out, at the depth of
 * the entries it stands for.
 */
function CutHint({ depth }: { depth: number }): ReactElement {
  useI18n(); // inside the memoised tree: follow a change of language
  return (
    <p
      className="zv-tree__cut"
      style={{ paddingLeft: 22 + 12 * depth }}
      title={IDE_TEXT.treeCut}
      data-testid="tree-cut"
    >
      <EyeOff size={12} aria-hidden="true" />
      <span className="zv-tree__name">{IDE_TEXT.treeCutShort}</span>
    </p>
  );
}

const TreeNodes = memo(function TreeNodes({
  nodes,
  depth,
  level,
}: {
  nodes: readonly FileNode[];
  depth: number;
  level: TreeLevel;
}): ReactElement {
  const { shown, expanded, activePath, onToggle, onOpen, onMenu } = level;
  return (
    <>
      {nodes.map((node) => {
        if (shown !== null && !shown.has(node.path)) {
          return node.siblings_cut ? <CutHint key={`${node.path}\0cut`} depth={depth} /> : null;
        }
        const after = node.siblings_cut ? <CutHint depth={depth} /> : null;
        if (!node.is_dir) {
          return (
            <Fragment key={node.path}>
              <button
                type="button"
                className={`zv-tree__row${node.path === activePath ? " zv-tree__row--active" : ""}`}
                style={{ paddingLeft: 22 + 12 * depth }}
                title={node.rel_path}
                onClick={() => {
                  onOpen(node);
                }}
                onContextMenu={(event) => {
                  onMenu(event, node);
                }}
              >
                <FileIcon name={node.name} />
                <span className="zv-tree__name">{node.name}</span>
              </button>
              {after}
            </Fragment>
          );
        }
        const open = shown !== null || expanded.has(node.path);
        return (
          <div key={node.path}>
            <button
              type="button"
              className="zv-tree__row zv-tree__row--folder"
              style={{ paddingLeft: 8 + 12 * depth }}
              aria-expanded={open}
              onClick={() => {
                onToggle(node.path);
              }}
            >
              {open ? (
                <ChevronDown size={12} aria-hidden="true" />
              ) : (
                <ChevronRight size={12} aria-hidden="true" />
              )}
              {open ? (
                <FolderOpen size={14} aria-hidden="true" className="zv-tree__folder-icon" />
              ) : (
                <Folder size={14} aria-hidden="true" className="zv-tree__folder-icon" />
              )}
              <span className="zv-tree__name">{node.name}</span>
            </button>
            {open && node.children.length > 0 && (
              <TreeNodes nodes={node.children} depth={depth + 1} level={level} />
            )}
            {open && node.children_cut && <CutHint depth={depth + 1} />}
            {after}
          </div>
        );
      })}
    </>
  );
});

function TreeSkeleton(): ReactElement {
  return (
    <div className="zv-tree__skeleton" data-testid="tree-loading" aria-busy="true">
      {SKELETON_ROWS.map((row, index) => (
        <div key={index} className="zv-tree__skeleton-row" style={{ paddingLeft: row.indent }}>
          <span className="zv-tree__skeleton-bar" style={{ width: `${row.width}%` }} />
        </div>
      ))}
    </div>
  );
}

/** The Git button: the branch's changes at a glance; it opens the changes dialog. */
function GitButton(): ReactElement | null {
  const store = useAppStore();
  const git = useAppState((state) => state.gitStatus);
  if (!git.is_repo) return null;
  const changed = git.files.length > 0;
  return (
    <button
      type="button"
      className="zv-tree__git"
      data-testid="tree-git"
      title={IDE_TEXT.branchTitlePrefix + git.branch + IDE_TEXT.branchTitleSuffix}
      onClick={() => {
        store.openChanges(null);
      }}
    >
      <GitBranch size={13} aria-hidden="true" />
      <span className="zv-tree__git-label">{IDE_TEXT.gitButton}</span>
      {changed ? (
        <span className="zv-tree__git-counts">
          <span className="zv-ide__added">+{git.total_added}</span>
          <span className="zv-ide__deleted">-{git.total_deleted}</span>
        </span>
      ) : (
        <span className="zv-tree__git-branch">{git.branch}</span>
      )}
    </button>
  );
}

/**
 * The file column: project header, search, the Git button and the project's
 * tree. The filter and the expanded folders are the column's own; with a
 * filter every visible folder is open, and clearing it brings the set back.
 */
export function FileTree(): ReactElement {
  const store = useAppStore();
  const project = useAppState((state) => state.activeProject);
  const tree = useAppState((state) => state.fileTree);
  const loading = useAppState((state) => state.treeLoading);
  const activePath = useAppState((state) => state.activeTabPath);
  const [search, setSearch] = useState("");
  const [expanded, setExpanded] = useState(() => initialExpanded(tree));
  const attachMenu = useAttachMenu();
  const openAttachMenu = attachMenu.open;

  // A new project or a different number of top-level nodes starts from the first folders again.
  const projectPath = project?.path ?? null;
  const topCount = tree.length;
  const [expandedFor, setExpandedFor] = useState({ projectPath, topCount });
  if (expandedFor.projectPath !== projectPath || expandedFor.topCount !== topCount) {
    setExpandedFor({ projectPath, topCount });
    setExpanded(initialExpanded(tree));
  }

  const filter = treeFilter(search);
  const shown = useMemo(() => (filter === "" ? null : shownPaths(tree, filter)), [tree, filter]);
  const level = useMemo<TreeLevel>(
    () => ({
      shown,
      expanded,
      activePath,
      onToggle: (path) => {
        setExpanded((current) => toggled(current, path));
      },
      onOpen: (node) => void store.openFile(node.path, node.rel_path, node.name),
      onMenu: (event, node) => {
        openAttachMenu(event, node.rel_path);
      },
    }),
    [shown, expanded, activePath, store, openAttachMenu],
  );

  let body: ReactElement;
  if (!project) {
    body = (
      <div className="zv-tree__empty">
        <p>{IDE_TEXT.noProject}</p>
        <button
          type="button"
          className="zv-tree__open-project"
          onClick={() => void store.addProjectFolder()}
        >
          {IDE_TEXT.openProject}
        </button>
      </div>
    );
  } else if (loading) {
    body = <TreeSkeleton />;
  } else if (tree.length === 0) {
    body = <p className="zv-tree__empty">{IDE_TEXT.noFiles}</p>;
  } else {
    body = <TreeNodes nodes={tree} depth={0} level={level} />;
  }

  return (
    <aside className="zv-tree" data-testid="file-tree">
      <header className="zv-tree__header">
        <span className="zv-tree__title">{project?.name ?? IDE_TEXT.filesTitle}</span>
        <button
          type="button"
          className="zv-ide__icon-button"
          title={IDE_TEXT.refreshTree}
          aria-label={IDE_TEXT.refreshTree}
          onClick={() => void store.refreshWorkspace(store.getState().activeProject)}
        >
          <RefreshCw
            size={13}
            aria-hidden="true"
            className={loading ? "zv-ide__spin" : undefined}
          />
        </button>
        <button
          type="button"
          className="zv-ide__icon-button"
          title={IDE_TEXT.openOtherFolder}
          aria-label={IDE_TEXT.openOtherFolder}
          onClick={() => void store.addProjectFolder()}
        >
          <FolderOpenDot size={13} aria-hidden="true" />
        </button>
      </header>
      <label className="zv-tree__search">
        <Search size={13} aria-hidden="true" />
        <input
          type="search"
          value={search}
          placeholder={IDE_TEXT.searchPlaceholder}
          spellCheck={false}
          onChange={(event) => {
            setSearch(event.target.value);
          }}
        />
      </label>
      <GitButton />
      <div className="zv-tree__body" data-testid="tree-body">
        {body}
      </div>
      {attachMenu.menu}
    </aside>
  );
}
