// The screens the language and axe walks reach only through a few steps: the
// disk bar and its comparison, the unsaved-work question, and replies that
// stream a plan and a change card or fail and offer to try again. Each step
// works in any interface language: controls are found by role, test id or
// order, never by their text.
import { writeFileSync } from "node:fs";

/** The editor of the shown layout. */
const content = (page) =>
  page.getByTestId("code-editor").locator(".cm-content");

/**
 * Opens `name` from the IDE's tree, types into it and then changes its file
 * on disk: the editor's bar says the file changed under unsaved text.
 */
export async function dirtyThenChangedOnDisk(page, filePath, name, diskText) {
  await page.getByTestId("file-tree").getByText(name, { exact: true }).click();
  await page
    .locator(`[data-testid="code-editor"][data-path$="/${name}"]`)
    .waitFor();
  await content(page).click();
  await page.keyboard.press("Control+End");
  await page.keyboard.type("# typed\n");
  writeFileSync(filePath, diskText);
  await page.getByTestId("disk-changed").waitFor();
}

/** The disk bar's buttons, in their order: load from disk, keep mine, compare. */
const diskButton = (page, index) =>
  page.getByTestId("disk-changed").getByRole("button").nth(index);

/** Opens the comparison of the disk's text and the tab's from the disk bar. */
export async function openDiskCompare(page) {
  await diskButton(page, 2).click();
  const dialog = page.getByTestId("disk-compare");
  await dialog.waitFor();
  await dialog.locator(".cm-editor").first().waitFor();
  return dialog;
}

/** Takes the disk's text into the tab, so the tab is clean again. */
export async function loadFromDisk(page) {
  await diskButton(page, 0).click();
  await page.getByTestId("disk-changed").waitFor({ state: "detached" });
}

/** The tab of `name` in the IDE's tab list. */
export const tabOf = (page, name) =>
  page.getByTestId("tab-bar").getByRole("tab", { name });

/** Asks to close a tab with unsaved text from the keyboard: the question shows. */
export async function askUnsavedQuestion(page, name) {
  await tabOf(page, name).focus();
  await page.keyboard.press("Delete");
  const question = page.getByTestId("question");
  await question.getByRole("alertdialog").waitFor();
  return question;
}

/** The Deck's composer: types a task and sends it. */
async function sendInDeck(page, text) {
  const box = page
    .getByTestId("deck-view")
    .getByTestId("composer")
    .getByRole("textbox");
  await box.fill(text);
  await box.press("Enter");
}

/** The last reply in the Deck. */
export const lastReply = (page) =>
  page.getByTestId("deck-view").getByTestId("assistant-message").last();

/**
 * Sends a task whose reply streams a plan and a whole-file change of `path`
 * (held for approval), and waits for the change card and the plan.
 */
export async function streamPlanAndChange(page, gateway, path) {
  gateway.control({
    chatReplies: [
      `## Plan\n1. Print the new greeting\n2. Run the script\n\n\`\`\`py:${path}\nprint('agent')\n\`\`\`\n`,
    ],
  });
  await sendInDeck(page, "Change the greeting");
  const deck = page.getByTestId("deck-view");
  await deck.getByTestId("file-edit-card").last().waitFor();
  await deck.getByTestId("plan-panel").getByText("Run the script").waitFor();
}

/**
 * Sends a task whose reply is cut mid-stream: the reply keeps what arrived,
 * says what went wrong and offers to try again.
 */
export async function streamCutReply(page, gateway) {
  gateway.control({
    answers: [
      {
        method: "POST",
        path: "/v1/chat/completions",
        headers: { "Content-Type": "text/event-stream" },
        chunks: [
          `data: ${JSON.stringify({ choices: [{ delta: { content: "The first part of the answer" } }] })}\n\n`,
          ": still writing\n\n",
        ],
        // Time for the browser to read the text before the connection drops.
        chunkDelayMs: 400,
        cut: true,
      },
    ],
  });
  await sendInDeck(page, "Explain the build");
  const reply = lastReply(page);
  await reply.getByTestId("reply-error").waitFor();
  await reply.getByTestId("reply-retry").waitFor();
  return reply;
}
