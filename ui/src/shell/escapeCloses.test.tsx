import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { CLOSED_PORT_URL } from "../gateway/testChunks";
import { I18nProvider, LocaleState } from "../i18n";
import { SignInDialog } from "../views/account/SignInDialog";
import { DeleteModelButton } from "../views/settings/ollama/DeleteModelButton";

afterEach(cleanup);

const HOST = { os: "linux", arch: "x86_64", username: "", hostname: "", home_dir: "" };

/** The sign-in dialog behind the button that opens it, as the shell shows it. */
function DialogOpener() {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button
        type="button"
        onClick={() => {
          setOpen(true);
        }}
      >
        Войти
      </button>
      {open && (
        <SignInDialog
          gatewayUrl={CLOSED_PORT_URL}
          gatewayOnline={false}
          systemInfo={HOST}
          onClose={() => {
            setOpen(false);
          }}
          completeSignIn={vi.fn()}
        />
      )}
    </>
  );
}

const escape = () => {
  fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
};

describe("Escape in the dialogs that used to ignore it", () => {
  it("closes the sign-in dialog and gives the focus back to its opener", () => {
    render(
      <I18nProvider state={new LocaleState("ru")}>
        <DialogOpener />
      </I18nProvider>,
    );
    const opener = screen.getByRole("button", { name: "Войти" });
    act(() => {
      opener.focus();
    });
    fireEvent.click(opener);
    expect(screen.getByTestId("signin-dialog")).toBeInTheDocument();
    act(() => {
      screen.getByPlaceholderText("Пароль").focus();
    });
    escape();
    expect(screen.queryByTestId("signin-dialog")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("answers «no» to deleting a model, keeps it and focuses «Удалить» again", () => {
    const onDelete = vi.fn(() => Promise.resolve());
    render(
      <I18nProvider state={new LocaleState("ru")}>
        <DeleteModelButton name="my-model:latest" onDelete={onDelete} />
      </I18nProvider>,
    );
    fireEvent.click(screen.getByTestId("ollama-delete"));
    expect(screen.getByRole("alertdialog")).toBeInTheDocument();
    escape();
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(document.activeElement).toBe(screen.getByTestId("ollama-delete"));

    // The same after "Отмена"; a second question still deletes on "yes".
    fireEvent.click(screen.getByTestId("ollama-delete"));
    fireEvent.click(screen.getByRole("button", { name: "Отмена" }));
    expect(document.activeElement).toBe(screen.getByTestId("ollama-delete"));
    expect(onDelete).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId("ollama-delete"));
    fireEvent.click(screen.getByTestId("ollama-delete-confirm"));
    expect(onDelete).toHaveBeenCalledWith("my-model:latest");
  });
});
