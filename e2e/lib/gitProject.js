// Git in the end-to-end suites' project folders, as one author.
import { execFileSync } from "node:child_process";

/** Runs git in `folder` as the tests' author. */
function gitIn(folder) {
  return (...args) =>
    execFileSync("git", ["-c", "user.name=e2e", "-c", "user.email=e2e@example.test", ...args], {
      cwd: folder,
      stdio: "pipe",
    });
}

/** Makes `folder` a repository on "main" with everything in it committed. */
export function commitAll(folder) {
  const git = gitIn(folder);
  git("init", "-q", "-b", "main");
  git("add", ".");
  git("commit", "-qm", "start");
}
