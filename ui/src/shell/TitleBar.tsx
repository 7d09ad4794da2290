import {
  Minus,
  Moon,
  PanelLeftClose,
  PanelLeftOpen,
  Settings,
  Square,
  Copy,
  Sun,
  X,
} from "lucide-react";
import { useEffect, useState, type MouseEvent } from "react";

import {
  isWindowMaximized,
  minimizeWindow,
  startWindowDrag,
  toggleMaximizeWindow,
} from "../bridge";
import { useI18n } from "../i18n";
import { useAppState, useAppStore } from "./AppStoreContext";
import { KeyCapMark } from "./KeyCapMark";
import { PRODUCT_NAME } from "./shellTexts";

/** The usage figure turns to the accent colour from this percentage up. */
export const USAGE_WARNING_PERCENT = 85;

/** Presses on the bar itself or on its empty middle move the window. */
function isDragArea(event: MouseEvent<HTMLElement>): boolean {
  const target = event.target as HTMLElement;
  return target.closest("[data-drag-region]") === target || target === event.currentTarget;
}

export function TitleBar() {
  const store = useAppStore();
  const { t } = useI18n();
  const screen = useAppState((state) => state.screen);
  const mode = useAppState((state) => state.workspaceMode);
  const sidebarOpen = useAppState((state) => state.sidebarOpen);
  const theme = useAppState((state) => state.theme);
  const online = useAppState((state) => state.gatewayOnline);
  const authenticated = useAppState((state) => state.authenticated);
  const usage = useAppState((state) => state.account?.five_hour_window ?? null);
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    let current = true;
    isWindowMaximized().then(
      (value) => {
        if (current) setMaximized(value);
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, []);

  const toggleMaximize = () => {
    toggleMaximizeWindow().then(setMaximized, () => undefined);
  };

  const onMouseDown = (event: MouseEvent<HTMLElement>) => {
    if (event.button !== 0 || event.detail > 1 || !isDragArea(event)) return;
    startWindowDrag().catch(() => undefined);
  };
  const onDoubleClick = (event: MouseEvent<HTMLElement>) => {
    if (isDragArea(event)) toggleMaximize();
  };

  const openSettings = () => {
    store.openSettings("appearance");
  };
  const segment = (value: "vibe" | "ide") =>
    screen === "workspace" && mode === value
      ? "zv-titlebar__segment zv-titlebar__segment--on"
      : "zv-titlebar__segment";

  return (
    <header
      className="zv-titlebar"
      data-testid="titlebar"
      onMouseDown={onMouseDown}
      onDoubleClick={onDoubleClick}
    >
      <button
        type="button"
        className="zv-titlebar__home"
        title={t("titlebar.homeTooltip")}
        aria-label={t("titlebar.homeTooltip")}
        data-testid="titlebar-home"
        onClick={() => {
          store.showScreen("home");
        }}
      >
        <KeyCapMark size={22} />
        <span className="zv-titlebar__name">{PRODUCT_NAME}</span>
      </button>

      <div className="zv-titlebar__modes" role="group">
        <button
          type="button"
          className={segment("vibe")}
          aria-pressed={screen === "workspace" && mode === "vibe"}
          data-testid="mode-deck"
          onClick={() => {
            store.chooseWorkspaceMode("vibe");
          }}
        >
          {t("titlebar.modeDeck")}
        </button>
        <button
          type="button"
          className={segment("ide")}
          aria-pressed={screen === "workspace" && mode === "ide"}
          data-testid="mode-ide"
          onClick={() => {
            store.chooseWorkspaceMode("ide");
          }}
        >
          {t("titlebar.modeIde")}
        </button>
      </div>

      {screen === "workspace" && (
        <button
          type="button"
          className="zv-titlebar__icon"
          title={sidebarOpen ? t("titlebar.hideSidebar") : t("titlebar.showSidebar")}
          aria-label={sidebarOpen ? t("titlebar.hideSidebar") : t("titlebar.showSidebar")}
          aria-pressed={sidebarOpen}
          data-testid="sidebar-toggle"
          onClick={store.toggleSidebar}
        >
          {sidebarOpen ? <PanelLeftClose size={16} /> : <PanelLeftOpen size={16} />}
        </button>
      )}

      <div className="zv-titlebar__drag" data-drag-region />

      {authenticated && usage !== null && (
        <button
          type="button"
          className="zv-titlebar__pill zv-titlebar__usage"
          title={t("titlebar.limitsTooltip")}
          data-testid="usage-pill"
          onClick={openSettings}
        >
          <span>{t("titlebar.window5h")}</span>{" "}
          <span
            className={
              usage.used_percent >= USAGE_WARNING_PERCENT
                ? "zv-titlebar__percent zv-titlebar__percent--high"
                : "zv-titlebar__percent"
            }
          >
            {usage.used_percent}%
          </span>
        </button>
      )}

      <button
        type="button"
        className="zv-titlebar__pill"
        title={online ? t("titlebar.gwOnline") : t("titlebar.gwOffline")}
        data-testid="gateway-pill"
        data-online={online}
        onClick={openSettings}
      >
        <span className={online ? "zv-dot zv-dot--green" : "zv-dot zv-dot--amber"} />
        <span className="zv-titlebar__state">
          {online ? t("titlebar.live") : t("titlebar.offline")}
        </span>
      </button>

      <button
        type="button"
        className="zv-titlebar__icon"
        title={theme === "dark" ? t("titlebar.themeLight") : t("titlebar.themeDark")}
        aria-label={theme === "dark" ? t("titlebar.themeLight") : t("titlebar.themeDark")}
        data-testid="theme-toggle"
        onClick={store.toggleTheme}
      >
        {theme === "dark" ? <Sun size={16} /> : <Moon size={16} />}
      </button>

      <button
        type="button"
        className={
          screen === "settings" ? "zv-titlebar__icon zv-titlebar__icon--on" : "zv-titlebar__icon"
        }
        title={t("titlebar.settings")}
        aria-label={t("titlebar.settings")}
        aria-pressed={screen === "settings"}
        data-testid="settings-button"
        onClick={openSettings}
      >
        <Settings size={16} />
      </button>

      <div className="zv-titlebar__window">
        <button
          type="button"
          className="zv-titlebar__win"
          title={t("titlebar.minimize")}
          aria-label={t("titlebar.minimize")}
          data-testid="window-minimize"
          onClick={() => {
            minimizeWindow().catch(() => undefined);
          }}
        >
          <Minus size={14} />
        </button>
        <button
          type="button"
          className="zv-titlebar__win"
          title={maximized ? t("titlebar.restore") : t("titlebar.maximize")}
          aria-label={maximized ? t("titlebar.restore") : t("titlebar.maximize")}
          data-testid="window-maximize"
          onClick={toggleMaximize}
        >
          {maximized ? <Copy size={12} /> : <Square size={12} />}
        </button>
        <button
          type="button"
          className="zv-titlebar__win zv-titlebar__win--close"
          title={t("titlebar.close")}
          aria-label={t("titlebar.close")}
          data-testid="window-close"
          onClick={() => {
            // Unsaved text is asked about first.
            void store.closeWindow();
          }}
        >
          <X size={14} />
        </button>
      </div>
    </header>
  );
}
