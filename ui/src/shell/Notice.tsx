import { useLayoutEffect, useRef, type RefObject } from "react";

import { coreText } from "../i18n";
import { useAppState } from "./AppStoreContext";
import { noticeBottom } from "./noticePlace";

/** Places the notice above any composer it would cover, now and on every resize. */
function useClearOfComposers(ref: RefObject<HTMLElement | null>, text: string | null) {
  useLayoutEffect(() => {
    const notice = ref.current;
    if (notice === null || text === null) return;
    const place = () => {
      // A hidden layout's composer has no box and covers nothing.
      const composers = [...document.querySelectorAll('[data-testid="composer"]')]
        .map((element) => element.getBoundingClientRect())
        .filter((box) => box.width > 0 && box.height > 0);
      const size = notice.getBoundingClientRect();
      notice.style.bottom = `${noticeBottom(
        { width: window.innerWidth, height: window.innerHeight },
        { width: size.width, height: size.height },
        composers,
      )}px`;
    };
    place();
    window.addEventListener("resize", place);
    return () => {
      window.removeEventListener("resize", place);
    };
  }, [ref, text]);
}

/** The transient notice in the lower right corner, never over a composer's controls. */
export function Notice() {
  const notice = useAppState((state) => state.notice);
  const ref = useRef<HTMLDivElement>(null);
  useClearOfComposers(ref, notice);
  if (notice === null) return null;
  return (
    <div ref={ref} className="zv-notice" role="status" data-testid="notice">
      {coreText(notice)}
    </div>
  );
}
