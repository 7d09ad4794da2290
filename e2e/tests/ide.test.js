// The IDE layout in a real browser against `zelvorant-studio --serve` and a
// real Git project folder: the tree lists the files, a file is edited and
// saved to disk, the terminal runs bash in the folder, and the changes dialog
// shows the diff that the core's git reports.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { openProjectShell } from "../lib/shellSetup.js";
import { commitAll } from "../lib/gitProject.js";
import { tempFolder } from "../lib/studio.js";

const artifacts = join(import.meta.dirname, "..", "artifacts");

describe("IDE layout on a real project folder", () => {
  let shell;
  let page;
  let project;
  const file = (...parts) => join(project.path, ...parts);

  before(async () => {
    project = tempFolder("zv-e2e-ide-");
    mkdirSync(file("src"));
    writeFileSync(
      file("src", "main.rs"),
      'fn main() {\n    println!("old");\n}\n',
    );
    writeFileSync(file("Cargo.toml"), '[package]\nname = "demo"\n');
    commitAll(project.path);

    shell = await openProjectShell(project.path);
    page = shell.page;
  });

  after(async () => {
    await shell?.close();
    project?.remove();
  });

  it("opens a file from the tree, edits it and saves it to disk with Ctrl+S", async () => {
    const tree = page.getByTestId("file-tree");
    await tree.getByText("Cargo.toml").waitFor();
    await tree.getByText("main.rs").click();
    const content = page.getByTestId("code-editor").locator(".cm-content");
    await content.getByText('println!("old");').waitFor();
    assert.equal(
      readFileSync(file("src", "main.rs"), "utf8"),
      'fn main() {\n    println!("old");\n}\n',
    );

    // Replace "old" by typing in the editor, as a user would.
    await content.getByText('println!("old");').click();
    await page.keyboard.press("End");
    for (let i = 0; i < 3; i += 1) await page.keyboard.press("ArrowLeft");
    for (let i = 0; i < 3; i += 1) await page.keyboard.press("Shift+ArrowLeft");
    await page.keyboard.type("new");
    await page.keyboard.press("Control+s");
    await page.getByTestId("notice").getByText("Сохранено: main.rs").waitFor();
    assert.equal(
      readFileSync(file("src", "main.rs"), "utf8"),
      'fn main() {\n    println!("new");\n}\n',
    );
  });

  it("runs a command in the project folder through the terminal", async () => {
    const input = page.getByTestId("terminal-input");
    await input.fill("git status --short && pwd");
    await input.press("Enter");
    const output = page
      .getByTestId("terminal-body")
      .getByTestId("terminal-stdout");
    await output.getByText("M src/main.rs").waitFor();
    await output.getByText(project.path, { exact: true }).waitFor();
  });

  it("shows the diff of the changed file in the changes dialog", async () => {
    await page.getByTestId("tree-git").click();
    const dialog = page.getByTestId("changes-dialog");
    await dialog.waitFor();
    const diff = dialog.getByTestId("changes-diff");
    await diff.getByText('+    println!("new");').waitFor();
    await diff.getByText('-    println!("old");').waitFor();
    mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: join(artifacts, "ide-changes.png") });
    await page
      .getByTestId("changes-backdrop")
      .click({ position: { x: 5, y: 5 } });
    await dialog.waitFor({ state: "detached" });
    await page.screenshot({ path: join(artifacts, "ide.png") });
  });
});
