import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { AnsiText } from "./AnsiText";

const ESC = "\u001b";

function parts(text: string) {
  const { container } = render(<AnsiText text={text} />);
  return [...container.querySelectorAll("span")].map((span) => ({
    text: span.textContent,
    classes: span.className,
    style: span.getAttribute("style") ?? "",
  }));
}

describe("ANSI colours and styles", () => {
  it("leaves text without escapes as it is", () => {
    const { container } = render(<AnsiText text="plain [31m text" />);
    expect(container.innerHTML).toBe("plain [31m text");
  });

  it.each([
    [`${ESC}[31mred${ESC}[0m`, [{ text: "red", classes: "ansi-red-fg", style: "" }]],
    [
      `${ESC}[1;4;92mok${ESC}[0m done`,
      [
        { text: "ok", classes: "ansi-bright-green-fg ansi-bold ansi-underline", style: "" },
        { text: " done", classes: "", style: "" },
      ],
    ],
    [`${ESC}[44m bg ${ESC}[m`, [{ text: " bg ", classes: "ansi-blue-bg", style: "" }]],
    [
      `${ESC}[38;5;208mpalette${ESC}[0m`,
      [{ text: "palette", classes: "", style: "color: rgb(255, 135, 0);" }],
    ],
    [
      `${ESC}[38;2;10;20;30mtrue${ESC}[0m`,
      [{ text: "true", classes: "", style: "color: rgb(10, 20, 30);" }],
    ],
  ])("renders %j", (text, expected) => {
    expect(parts(text)).toEqual(expected);
  });

  it("never shows the codes themselves", () => {
    const { container } = render(
      <AnsiText text={`${ESC}[2K${ESC}[1Gnpm ${ESC}[33mWARN${ESC}[39m x`} />,
    );
    expect(container.textContent).toBe("npm WARN x");
  });
});
