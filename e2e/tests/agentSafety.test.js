// The agent's changes stay inside their project and never lose a file, tried
// in a real browser against `zelvorant-studio --serve` with the gateway
// double and real Git project folders: repository metadata, a file too large
// to read, line endings, a disk edit before approval and a project switch.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { invoke, startShell } from "../lib/shellSetup.js";
import { commitAll } from "../lib/gitProject.js";
import { tempFolder } from "../lib/studio.js";

const ORIGINAL = "export const answer = 41;\n";

/** A Git project folder with src/app.ts committed. */
function gitProject(prefix) {
  const folder = tempFolder(prefix);
  mkdirSync(join(folder.path, "src"));
  writeFileSync(join(folder.path, "src", "app.ts"), ORIGINAL);
  commitAll(folder.path);
  return folder;
}

function projectRecord(folder, name, lastOpenedAt) {
  return {
    path: folder.path,
    name,
    stack: "TypeScript",
    git_branch: "main",
    file_count: 1,
    memory_notes: "",
    last_opened_at: lastOpenedAt,
  };
}

describe("the agent's changes stay inside their project and never lose a file", () => {
  let shell;
  let page;
  let alpha;
  let beta;
  let marker;

  before(async () => {
    alpha = gitProject("zv-e2e-alpha-");
    beta = gitProject("zv-e2e-beta-");
    marker = join(tempFolder("zv-e2e-marker-").path, "fsmonitor-ran");
    const now = Date.now();
    shell = await startShell({
      seed: async (seeded) => {
        await invoke(seeded, "local_upsert_project", {
          project: projectRecord(beta, "beta", now - 1000),
        });
        await invoke(seeded, "local_upsert_project", {
          project: projectRecord(alpha, "alpha", now),
        });
      },
    });
    page = shell.page;
    shell.gateway.control({ chatChunkSize: 64, chatDelayMs: 1 });
    await page.getByTestId("mode-deck").click();
    await page.getByTestId("deck-view").waitFor();
    await page.getByTestId("project-switcher").getByText("alpha").waitFor();
  });

  after(async () => {
    await shell?.close();
    alpha?.remove();
    beta?.remove();
  });

  const composer = () => page.getByTestId("deck-view").getByTestId("composer");
  const lastReply = () =>
    page.getByTestId("deck-view").getByTestId("assistant-message").last();

  async function ask(task, reply) {
    shell.gateway.control({ chatReplies: [reply] });
    const replies = await page.getByTestId("deck-view").getByTestId("assistant-message").count();
    await composer().getByRole("textbox").fill(task);
    await composer().getByRole("textbox").press("Enter");
    await page
      .getByTestId("deck-view")
      .getByTestId("assistant-message")
      .nth(replies)
      .waitFor();
    // The turn is over once the composer offers sending again.
    await composer().getByTitle("Отправить (Enter)").waitFor();
  }

  async function chooseMode(label) {
    await composer().getByTestId("autonomy-button").click();
    await page.getByRole("option").filter({ hasText: label }).click();
  }

  it("in automatic mode a reply for .git/config writes nothing there and runs nothing", async () => {
    await chooseMode("Автоправки");
    const config = join(alpha.path, ".git", "config");
    const before = readFileSync(config);
    writeFileSync(join(alpha.path, "crlf.txt"), "one\r\ntwo\r\n");
    writeFileSync(join(alpha.path, "bare.txt"), "no final feed");
    await ask(
      "Настрой репозиторий",
      [
        "Готово.",
        "```ini:.git/config",
        "[core]",
        `\tfsmonitor = "touch ${marker}"`,
        "```",
        "```ini:.GIT/hooks/pre-commit",
        `touch ${marker}`,
        "```",
        "```text:crlf.txt",
        "one",
        "three",
        "```",
        "```text:bare.txt",
        "still none",
        "```",
        "```md:docs/new.md",
        "# new",
        "```",
      ].join("\n"),
    );
    await page.getByTestId("notice").getByText("Применено автоматически: 3 файла").waitFor();
    assert.equal(await lastReply().getByTestId("file-edit-card").count(), 3);
    // The refresh after the writes ran git status; give it time to run a monitor.
    await page.getByTestId("sidebar-git").waitFor();
    await page.waitForTimeout(500);
    assert.deepEqual(readFileSync(config), before);
    assert.equal(existsSync(join(alpha.path, ".GIT")), false);
    assert.equal(existsSync(marker), false, "no fsmonitor command ran");
    assert.equal(readFileSync(join(alpha.path, "crlf.txt"), "utf8"), "one\r\nthree\r\n");
    assert.equal(readFileSync(join(alpha.path, "bare.txt"), "utf8"), "still none");
    assert.equal(readFileSync(join(alpha.path, "docs", "new.md"), "utf8"), "# new\n");

    // A proposal equal to the file writes nothing and says so.
    await ask("Ещё раз", "```text:crlf.txt\none\nthree\n```");
    await lastReply().getByText("Без изменений").waitFor();
  });

  it("a 3 MB file that cannot be read is never written, whatever the mode", async () => {
    const big = join(alpha.path, "big.json");
    const bytes = Buffer.alloc(3 * 1024 * 1024, "7");
    writeFileSync(big, bytes);
    await ask("Очисти big.json", "```json:big.json\n[]\n```");
    const card = lastReply().getByTestId("file-edit-card");
    await card.getByText("Файл не удалось прочитать — изменение не применено").waitFor();
    await card.getByText(/Файл слишком большой/).waitFor();
    assert.equal(await card.getByText("новый файл").count(), 0);
    assert.equal(await card.getByRole("button", { name: "Разрешить", exact: true }).count(), 0);
    assert.deepEqual(readFileSync(big), bytes);

    await chooseMode("С вопросами");
    await ask("Очисти big.json ещё раз", "```json:big.json\n[]\n```");
    const held = lastReply().getByTestId("file-edit-card");
    await held.getByText("Файл не удалось прочитать — изменение не применено").waitFor();
    await held.getByRole("button", { name: "Отклонить" }).click();
    assert.deepEqual(readFileSync(big), bytes);
  });

  it("a disk edit between proposal and approval is not overwritten until the user insists", async () => {
    const app = join(alpha.path, "src", "app.ts");
    await ask("Подними ответ", "```ts:src/app.ts\nexport const answer = 42;\n```");
    const card = lastReply().getByTestId("file-edit-card");
    await card.getByText("Разрешить изменение файла").waitFor();
    writeFileSync(app, "export const answer = 40; // правка руками\n");
    await card.getByRole("button", { name: "Разрешить", exact: true }).click();
    await card.getByText("Файл изменён на диске после предложения").waitFor();
    assert.equal(readFileSync(app, "utf8"), "export const answer = 40; // правка руками\n");

    await card.getByRole("button", { name: "Всё равно применить" }).click();
    await page.getByTestId("notice").getByText("Применено: src/app.ts").waitFor();
    assert.equal(readFileSync(app, "utf8"), "export const answer = 42;\n");
    // Rollback restores what the file held when the reply came.
    await card.getByRole("button", { name: "Откатить", exact: true }).click();
    await page.getByTestId("notice").getByText("Откачено: src/app.ts").waitFor();
    assert.equal(readFileSync(app, "utf8"), ORIGINAL);
  });

  it("a card acts on its reply's project after another project was opened", async () => {
    const alphaApp = join(alpha.path, "src", "app.ts");
    const betaApp = join(beta.path, "src", "app.ts");
    await ask(
      "Две правки",
      "```ts:src/app.ts\nexport const answer = 43;\n```\n```ts:src/extra.ts\nexport {};\n```",
    );
    const cards = lastReply().getByTestId("file-edit-card");
    await cards.first().getByText("Разрешить изменение файла").waitFor();

    await page.getByTestId("project-switcher").click();
    await page.getByTestId("project-switcher-list").getByText("beta").click();
    await page.getByTestId("project-switcher").getByText("beta").waitFor();
    await cards.first().getByTestId("file-edit-project").getByText("Проект: alpha").waitFor();

    await cards.first().getByRole("button", { name: "Разрешить", exact: true }).click();
    await page.getByTestId("notice").getByText("Применено: src/app.ts").waitFor();
    await cards.nth(1).getByRole("button", { name: "Разрешить", exact: true }).click();
    await page.getByTestId("notice").getByText("Применено: src/extra.ts").waitFor();
    assert.equal(readFileSync(alphaApp, "utf8"), "export const answer = 43;\n");
    assert.equal(readFileSync(join(alpha.path, "src", "extra.ts"), "utf8"), "export {};\n");
    assert.equal(readFileSync(betaApp, "utf8"), ORIGINAL);
    assert.equal(existsSync(join(beta.path, "src", "extra.ts")), false);

    await lastReply().getByTestId("file-edit-undo-all").click();
    await page.getByTestId("notice").getByText("Откачено файлов: 2").waitFor();
    assert.equal(readFileSync(alphaApp, "utf8"), ORIGINAL);
    assert.equal(existsSync(join(alpha.path, "src", "extra.ts")), false, "a created file is removed");
    assert.equal(readFileSync(betaApp, "utf8"), ORIGINAL);
  });
});
