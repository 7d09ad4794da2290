import type { ReactElement } from "react";

import { useI18n } from "../../i18n";
import { KeyCapMark } from "../../shell/KeyCapMark";
import { useAppState } from "../../shell/AppStoreContext";
import { StoreComposer } from "../chat";
import { useComposerFocus } from "../chat/useComposerFocus";
import { ProjectsCard } from "./ProjectsCard";
import { QuickTaskCards } from "./QuickTaskCards";
import "./home.css";

function firstWord(name: string): string {
  return name.trim().split(/\s+/)[0] ?? "";
}

/** The start screen: greeting, the composer, three ready-made tasks and the remembered projects. */
export function StartScreen(): ReactElement {
  const { t } = useI18n();
  const word = firstWord(useAppState((state) => state.account?.name ?? ""));
  const projectName = useAppState((state) => state.activeProject?.name ?? null);
  const root = useComposerFocus<HTMLElement>();
  return (
    <section ref={root} className="zv-home" data-testid="start-screen">
      <div className="zv-home__column">
        <KeyCapMark size={52} />
        <h1 className="zv-home__greeting">
          {word ? `${t("home.greetingName")} ${word}?` : t("home.greeting")}
        </h1>
        <p className="zv-home__subtitle">{t("home.subtitle")}</p>
        {/* Sending from here switches to the workspace, which shows the reply. */}
        <StoreComposer
          direction="down"
          showsStreaming={false}
          withProjectButton
          contextBadge={projectName ? `${t("home.projectBadgePrefix")} ${projectName}` : null}
        />
        <QuickTaskCards />
        <ProjectsCard />
      </div>
    </section>
  );
}
