import anser, { type AnserJsonEntry } from "anser";
import type { CSSProperties, ReactElement } from "react";

/** A 256-colour or true-colour value: it has no class of its own. */
function isRgbOnly(colour: string | null): boolean {
  return colour !== null && (colour.startsWith("ansi-palette") || colour === "ansi-truecolor");
}

/** The classes of a part: named colours follow the theme; the others are set inline. */
function classesOf(part: AnserJsonEntry): string {
  // anser leaves a missing colour null, whatever its types say.
  const fg = part.fg as string | null;
  const bg = part.bg as string | null;
  const classes: string[] = [];
  if (fg && !isRgbOnly(fg)) classes.push(`${fg}-fg`);
  if (bg && !isRgbOnly(bg)) classes.push(`${bg}-bg`);
  for (const decoration of part.decorations) classes.push(`ansi-${decoration}`);
  return classes.join(" ");
}

/**
 * One line of output with its ANSI colours and styles, parsed by anser. The
 * 16 named colours become classes, so that each theme has its own shades;
 * 256-colour and true-colour parts take anser's RGB values inline.
 */
export function AnsiText({ text }: { text: string }): ReactElement {
  if (!text.includes("\u001b")) return <>{text}</>;
  const parts = anser.ansiToJson(text, { use_classes: true, remove_empty: true });
  const needsRgb = parts.some((part) => isRgbOnly(part.fg) || isRgbOnly(part.bg));
  // The same text without classes splits into the same parts, with RGB values.
  const rgb = needsRgb ? anser.ansiToJson(text, { use_classes: false, remove_empty: true }) : [];
  return (
    <>
      {parts.map((part, index) => {
        const style: CSSProperties = {};
        const plain = rgb[index];
        if (plain && isRgbOnly(part.fg)) style.color = `rgb(${plain.fg})`;
        if (plain && isRgbOnly(part.bg)) style.backgroundColor = `rgb(${plain.bg})`;
        const className = classesOf(part);
        return (
          <span key={index} className={className === "" ? undefined : className} style={style}>
            {part.content}
          </span>
        );
      })}
    </>
  );
}
