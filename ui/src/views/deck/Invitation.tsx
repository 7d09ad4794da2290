import { Sparkles } from "lucide-react";
import type { ReactElement } from "react";

import type { ProjectEntry } from "../../shell/projectEntry";
import { deckQuickPrompts, DECK_TEXT } from "./deckTexts";
import { invitationLine } from "./invitationLine";

/** What an empty conversation shows: where the agent works and three prompts to start from. */
export function Invitation({
  project,
  isPrivate,
  onPrompt,
}: {
  project: ProjectEntry | null;
  isPrivate: boolean;
  onPrompt: (prompt: string) => void;
}): ReactElement {
  return (
    <div className="zv-invitation" data-testid="deck-invitation">
      {!isPrivate && (
        <span className="zv-invitation__badge">
          <Sparkles size={12} aria-hidden="true" />
          {DECK_TEXT.readyBadge}
        </span>
      )}
      <h2 className="zv-invitation__heading">
        {project ? `${DECK_TEXT.workingWith}${project.name}` : DECK_TEXT.noProjectHeading}
      </h2>
      <p className="zv-invitation__line">
        {project ? invitationLine(project) : DECK_TEXT.noProjectLine}
      </p>
      <div className="zv-invitation__prompts">
        {deckQuickPrompts().map((entry) => (
          <button
            key={entry.title}
            type="button"
            className="zv-invitation__prompt"
            onClick={() => {
              onPrompt(entry.prompt);
            }}
          >
            {entry.title}
          </button>
        ))}
      </div>
    </div>
  );
}
