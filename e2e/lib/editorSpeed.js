// The editor's speed measured inside the page, the same way in every engine
// (Chromium through Playwright, WebKitGTK through the bench window).

/** `count` lines of TypeScript, or as many whole lines as fit in `bytes` when given. */
export function lines(count, bytes = 0) {
  const out = [];
  let size = 0;
  for (let i = 0; bytes ? true : i < count; i++) {
    const line = `export function value${i}(input: number): string { return \`\${input * ${i}}\`; } // ${i}`;
    if (bytes && size + line.length + 1 > bytes) break;
    out.push(line);
    size += line.length + 1;
  }
  return `${out.join("\n")}\n`;
}

export function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  const index = Math.min(
    sorted.length - 1,
    Math.ceil((p / 100) * sorted.length) - 1,
  );
  return Math.round(sorted[Math.max(0, index)] * 100) / 100;
}

/** The count, median, 95th percentile and maximum of a list of figures. */
export function summary(values) {
  return {
    count: values.length,
    median: percentile(values, 50),
    p95: percentile(values, 95),
    max: percentile(values, 100),
  };
}

/** Installs window.__zvEditorSpeed in the page (run through page.evaluate or as a user script). */
export function editorSpeedScript() {
  const nextFrameDone = () =>
    new Promise((resolve) => {
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now());
        channel.port2.postMessage(null);
      });
    });
  const codeEditor = (name) =>
    document.querySelector(
      `[data-testid="code-editor"][data-path$="/${name}"]`,
    );
  window.__zvEditorSpeed = {
    keyTimes: [],
    /** Clicks the file's row and answers the time until the frame with its lines. */
    async open(name) {
      const row = [
        ...document.querySelectorAll('[data-testid="tree-body"] button'),
      ].find((button) => button.textContent === name);
      const started = performance.now();
      row.click();
      for (;;) {
        const done = await nextFrameDone();
        if (codeEditor(name)?.querySelector(".cm-line")) return done - started;
        if (done - started > 10000) throw new Error(`${name} did not open`);
      }
    },
    caretToMiddle() {
      const view = document.querySelector(".cm-content").cmTile.root.view;
      const middle = view.state.doc.line(Math.floor(view.state.doc.lines / 2));
      view.dispatch({ selection: { anchor: middle.to }, scrollIntoView: true });
      view.focus();
    },
  };
}
