import { useEffect, useState, type MouseEvent, type ReactElement } from "react";

import {
  closeWindow,
  isWindowMaximized,
  minimizeWindow,
  startWindowDrag,
  toggleMaximizeWindow,
} from "../../bridge";
import { Copy, Minus, Moon, Square, Sun, X } from "lucide-react";
import { LanguagePicker } from "../../i18n";
import type { Theme } from "../../theme";
import { SCREEN_NAMES, SCREEN_TEXT } from "./signInScreenTexts";

function isControl(target: EventTarget): boolean {
  return target instanceof Element && target.closest("button, [role=listbox], input") !== null;
}

/** The sign-in screen's own title bar: gateway status, language, theme and window buttons. */
export function SignInHeader({
  gatewayOnline,
  theme,
  onToggleTheme,
}: {
  gatewayOnline: boolean;
  theme: Theme;
  onToggleTheme: () => void;
}): ReactElement {
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    let live = true;
    isWindowMaximized().then(
      (value) => {
        if (live) setMaximized(value);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);

  const toggleMaximize = () => {
    toggleMaximizeWindow().then(setMaximized, () => undefined);
  };

  const onMouseDown = (event: MouseEvent) => {
    // The second press of a double click must not start a drag that eats it.
    if (event.button !== 0 || event.detail > 1 || isControl(event.target)) return;
    void startWindowDrag().catch(() => undefined);
  };

  const onDoubleClick = (event: MouseEvent) => {
    if (!isControl(event.target)) toggleMaximize();
  };

  return (
    <header
      className="zv-signin-header"
      data-testid="signin-header"
      onMouseDown={onMouseDown}
      onDoubleClick={onDoubleClick}
    >
      <div className="zv-signin-header__status">
        <span
          className={`zv-status-dot ${gatewayOnline ? "zv-status-dot--online" : "zv-status-dot--offline"}`}
          data-testid="gateway-dot"
        />
        <span className="zv-signin-header__label">
          {gatewayOnline ? SCREEN_NAMES.productName : SCREEN_TEXT.offline}
        </span>
      </div>
      <div className="zv-signin-header__actions">
        <LanguagePicker compact align="right" />
        <button
          type="button"
          className="zv-icon-button"
          title={theme === "dark" ? SCREEN_TEXT.themeLight : SCREEN_TEXT.themeDark}
          aria-label={theme === "dark" ? SCREEN_TEXT.themeLight : SCREEN_TEXT.themeDark}
          onClick={onToggleTheme}
        >
          {theme === "dark" ? (
            <Sun size={16} aria-hidden="true" />
          ) : (
            <Moon size={16} aria-hidden="true" />
          )}
        </button>
        <span className="zv-signin-header__divider" />
        <button
          type="button"
          className="zv-icon-button"
          title={SCREEN_TEXT.minimize}
          aria-label={SCREEN_TEXT.minimize}
          onClick={() => void minimizeWindow().catch(() => undefined)}
        >
          <Minus size={16} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="zv-icon-button"
          title={maximized ? SCREEN_TEXT.restore : SCREEN_TEXT.maximize}
          aria-label={maximized ? SCREEN_TEXT.restore : SCREEN_TEXT.maximize}
          onClick={toggleMaximize}
        >
          {maximized ? (
            <Copy size={16} aria-hidden="true" />
          ) : (
            <Square size={16} aria-hidden="true" />
          )}
        </button>
        <button
          type="button"
          className="zv-icon-button zv-icon-button--close"
          title={SCREEN_TEXT.close}
          aria-label={SCREEN_TEXT.close}
          onClick={() => void closeWindow().catch(() => undefined)}
        >
          <X size={16} aria-hidden="true" />
        </button>
      </div>
    </header>
  );
}
