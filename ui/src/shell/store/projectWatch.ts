import { listenProjectFilesChanged, unwatchProject, watchProject } from "../../bridge";
import type { ProjectEntry } from "../projectEntry";
import type { StoreAccess } from "./storeAccess";

export type ProjectWatchAccess = Pick<StoreAccess, "state"> & {
  /** Reloads the tree and Git status without the loading state. */
  refreshQuietly: (project: ProjectEntry) => Promise<void>;
  /** Open tabs of changed files follow the disk. */
  diskChanged: (root: string, paths: readonly string[], overflow: boolean) => Promise<void>;
};

/**
 * The core's watch of the active project: it follows the active project, and
 * every report of changed files reloads the tree, the Git status and the
 * open tabs of those files.
 */
export class ProjectWatch {
  /** A reload runs; another report during it asks for one more afterwards. */
  private reloading = false;
  private reloadAgain = false;

  constructor(private readonly access: ProjectWatchAccess) {}

  /** Watches `root` (ending the previous watch), or nothing. Failures leave the view as it was. */
  follow(root: string | null): void {
    const request = root === null ? unwatchProject() : watchProject(root);
    request.catch(() => undefined);
  }

  /** Listens to the watcher's reports; returns the function that stops listening. */
  start(): () => void {
    let stopped = false;
    let stop: (() => void) | null = null;
    void listenProjectFilesChanged((change) => {
      void this.access.diskChanged(change.root, change.paths, change.overflow);
      void this.reloadTree(change.root);
    }).then((unlisten) => {
      if (stopped) unlisten();
      else stop = unlisten;
    });
    return () => {
      stopped = true;
      stop?.();
    };
  }

  private async reloadTree(root: string): Promise<void> {
    if (this.reloading) {
      this.reloadAgain = true;
      return;
    }
    this.reloading = true;
    try {
      await this.reloadOnce(root);
      while (this.takeReloadAgain()) await this.reloadOnce(root);
    } finally {
      this.reloading = false;
    }
  }

  private takeReloadAgain(): boolean {
    const again = this.reloadAgain;
    this.reloadAgain = false;
    return again;
  }

  private async reloadOnce(root: string): Promise<void> {
    const project = this.access.state().activeProject;
    if (project?.path === root) await this.access.refreshQuietly(project);
  }
}
