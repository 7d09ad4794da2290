import { FileCode } from "lucide-react";
import type { ReactElement } from "react";

import { IDE_TEXT } from "./ideTexts";

/** The middle of the IDE while no tab is active. */
export function EditorEmpty(): ReactElement {
  return (
    <div className="zv-editor-empty" data-testid="editor-empty">
      <FileCode size={30} aria-hidden="true" className="zv-editor-empty__icon" />
      <p className="zv-editor-empty__title">{IDE_TEXT.chooseFile}</p>
      <p className="zv-editor-empty__hint">
        {IDE_TEXT.languagesHint} {IDE_TEXT.saveHint}{" "}
        <kbd className="zv-editor-empty__key">{IDE_TEXT.saveKey}</kbd>
      </p>
    </div>
  );
}
