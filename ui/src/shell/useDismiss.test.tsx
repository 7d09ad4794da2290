import { fireEvent, render, screen } from "@testing-library/react";
import { useRef, useState, type ReactElement } from "react";
import { describe, expect, it } from "vitest";

import { useDismiss } from "./useDismiss";

/** A button that opens a popup with one button of its own that closes it. */
function Popup({ name, outsidePress }: { name: string; outsidePress?: boolean }): ReactElement {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  useDismiss(
    open,
    () => {
      setOpen(false);
    },
    root,
    outsidePress === undefined ? {} : { outsidePress },
  );
  return (
    <>
      <button
        type="button"
        onClick={() => {
          setOpen(true);
        }}
      >
        open {name}
      </button>
      {open && (
        <div ref={root} data-testid={`popup-${name}`}>
          <button
            type="button"
            onClick={() => {
              setOpen(false);
            }}
          >
            done {name}
          </button>
        </div>
      )}
    </>
  );
}

function openByKeyboard(name: string) {
  const opener = screen.getByText(`open ${name}`);
  opener.focus();
  fireEvent.click(opener);
  return opener;
}

describe("closing a popup", () => {
  it("closes the latest popup on Escape and gives the focus back to its opener", () => {
    render(
      <>
        <Popup name="a" />
        <Popup name="b" />
      </>,
    );
    openByKeyboard("a");
    const b = openByKeyboard("b");
    screen.getByText("done b").focus();
    fireEvent.keyDown(document.activeElement ?? document, { key: "Escape" });
    expect(screen.queryByTestId("popup-b")).toBeNull();
    expect(screen.getByTestId("popup-a")).toBeInTheDocument();
    expect(document.activeElement).toBe(b);
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByTestId("popup-a")).toBeNull();
    expect(document.activeElement).toBe(screen.getByText("open a"));
  });

  it("gives the focus back when its own button closed it", () => {
    render(<Popup name="a" />);
    const opener = openByKeyboard("a");
    const done = screen.getByText("done a");
    done.focus();
    fireEvent.click(done);
    expect(screen.queryByTestId("popup-a")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("closes on a press outside unless it waits for an answer", () => {
    render(
      <>
        <Popup name="menu" />
        <Popup name="modal" outsidePress={false} />
        <p>elsewhere</p>
      </>,
    );
    openByKeyboard("menu");
    fireEvent.pointerDown(screen.getByText("elsewhere"));
    expect(screen.queryByTestId("popup-menu")).toBeNull();
    openByKeyboard("modal");
    fireEvent.pointerDown(screen.getByText("elsewhere"));
    expect(screen.getByTestId("popup-modal")).toBeInTheDocument();
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByTestId("popup-modal")).toBeNull();
  });
});
