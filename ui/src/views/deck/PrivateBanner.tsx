import { EyeOff, X } from "lucide-react";
import type { ReactElement } from "react";

import { DECK_TEXT } from "./deckTexts";

/** Shown above a private chat, with the way out of it. */
export function PrivateBanner({ onLeave }: { onLeave: () => void }): ReactElement {
  return (
    <div className="zv-private-banner" data-testid="private-banner">
      <EyeOff size={14} aria-hidden="true" />
      <span>{DECK_TEXT.privateBanner}</span>
      <button
        type="button"
        className="zv-icon-button"
        title={DECK_TEXT.privateOff}
        aria-label={DECK_TEXT.privateOff}
        onClick={onLeave}
      >
        <X size={14} aria-hidden="true" />
      </button>
    </div>
  );
}
