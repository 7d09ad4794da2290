import { Braces, File, FileCode } from "lucide-react";
import type { ReactElement } from "react";

import { fileIconStyle } from "./editorLanguage";

const ICONS = { code: FileCode, braces: Braces, plain: File } as const;

/** The mark of a file in the tree and on its tab, by the ending of its name. */
export function FileIcon({ name, size = 14 }: { name: string; size?: number }): ReactElement {
  const { kind, color } = fileIconStyle(name);
  const Icon = ICONS[kind];
  return <Icon size={size} color={color} aria-hidden="true" className="zv-ide__file-icon" />;
}
