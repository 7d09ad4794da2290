import type { FileNode } from "../../bridge";

/**
 * The tree filter: the search text trimmed and in lower case; empty shows everything.
 *
 * @example treeFilter("  App ") // "app"
 */
export function treeFilter(search: string): string {
  return search.trim().toLowerCase();
}

function fileMatches(node: FileNode, filter: string): boolean {
  return node.name.toLowerCase().includes(filter) || node.rel_path.toLowerCase().includes(filter);
}

/**
 * The paths of the nodes a non-empty filter leaves visible: a file whose name
 * or relative path contains the filter, and a folder whose name contains it or
 * that holds a visible node, so every folder on the way to a match stays.
 *
 * @example shownPaths(tree, "button") // Set { "/p/src", "/p/src/ui", "/p/src/ui/Button.tsx" }
 */
export function shownPaths(nodes: readonly FileNode[], filter: string): Set<string> {
  const shown = new Set<string>();
  const visit = (node: FileNode): boolean => {
    let visible: boolean;
    if (node.is_dir) {
      // Every child is visited, so the set is complete below a visible folder too.
      let holdsMatch = false;
      for (const child of node.children) holdsMatch = visit(child) || holdsMatch;
      visible = holdsMatch || node.name.toLowerCase().includes(filter);
    } else {
      visible = fileMatches(node, filter);
    }
    if (visible) shown.add(node.path);
    return visible;
  };
  for (const node of nodes) visit(node);
  return shown;
}

/**
 * The folders that start expanded: those among the first three top-level nodes.
 *
 * @example initialExpanded([file, dirA, dirB, dirC]) // Set { dirA.path, dirB.path }
 */
export function initialExpanded(nodes: readonly FileNode[]): Set<string> {
  return new Set(
    nodes
      .slice(0, 3)
      .filter((node) => node.is_dir)
      .map((node) => node.path),
  );
}

/**
 * The expanded set after one folder is clicked: its path is added or removed.
 *
 * @example toggled(new Set(["/a"]), "/a") // Set {}
 */
export function toggled(expanded: ReadonlySet<string>, path: string): Set<string> {
  const next = new Set(expanded);
  if (!next.delete(path)) next.add(path);
  return next;
}
