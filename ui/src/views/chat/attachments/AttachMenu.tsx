import {
  useCallback,
  useEffect,
  useRef,
  useState,
  type MouseEvent,
  type ReactElement,
} from "react";

import { useI18n } from "../../../i18n";
import { useAppStore } from "../../../shell/AppStoreContext";
import { useDismiss } from "../../../shell/useDismiss";
import "./attachments.css";

interface MenuAt {
  x: number;
  y: number;
  relPath: string;
}

function AttachMenuPopup({ at, onClose }: { at: MenuAt; onClose: () => void }): ReactElement {
  const store = useAppStore();
  const { t } = useI18n();
  const menuRef = useRef<HTMLDivElement>(null);
  // Before the focus move below: Escape gives the focus back to the row or tab.
  useDismiss(true, onClose, menuRef);
  useEffect(() => {
    menuRef.current?.querySelector("button")?.focus();
    window.addEventListener("blur", onClose);
    window.addEventListener("resize", onClose);
    return () => {
      window.removeEventListener("blur", onClose);
      window.removeEventListener("resize", onClose);
    };
  }, [onClose]);
  // Kept inside the window.
  const left = Math.max(4, Math.min(at.x, window.innerWidth - 180));
  const top = Math.max(4, Math.min(at.y, window.innerHeight - 48));
  return (
    <div
      ref={menuRef}
      className="zv-attach-menu"
      role="menu"
      style={{ left, top }}
      data-testid="attach-menu"
    >
      <button
        type="button"
        role="menuitem"
        className="zv-attach-menu__item"
        data-testid="attach-menu-add"
        onClick={() => {
          store.attachFile(at.relPath);
          onClose();
        }}
      >
        {t("attach.addToChat")}
      </button>
    </div>
  );
}

/**
 * The context menu of a project file (tree row, editor tab) with "Добавить в
 * чат". `open` goes on the element's onContextMenu (the menu key and
 * Shift+F10 fire it too); `menu` is mounted anywhere beside it.
 */
export function useAttachMenu(): {
  open: (event: MouseEvent, relPath: string) => void;
  menu: ReactElement | null;
} {
  const [at, setAt] = useState<MenuAt | null>(null);
  const close = useRef(() => {
    setAt(null);
  }).current;
  // Stable, so that the views handing it down are not drawn again for it.
  const open = useCallback((event: MouseEvent, relPath: string) => {
    event.preventDefault();
    let { clientX: x, clientY: y } = event;
    // A menu key press has no pointer: the menu opens under the element.
    if (x === 0 && y === 0) {
      const box = event.currentTarget.getBoundingClientRect();
      x = box.left + 8;
      y = box.bottom;
    }
    setAt({ x, y, relPath });
  }, []);
  return { open, menu: at ? <AttachMenuPopup at={at} onClose={close} /> : null };
}
