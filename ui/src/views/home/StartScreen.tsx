import type { ReactElement, ReactNode } from "react";

import { useI18n } from "../../i18n";
import { KeyCapMark } from "../../shell/KeyCapMark";
import { useAppState } from "../../shell/AppStoreContext";
import { ProjectsCard } from "./ProjectsCard";
import { QuickTaskCards } from "./QuickTaskCards";
import "./home.css";

function firstWord(name: string): string {
  return name.trim().split(/\s+/)[0] ?? "";
}

/**
 * The start screen: greeting, the composer (given by the caller, which connects
 * it to the turn engine), three ready-made tasks and the remembered projects.
 */
export function StartScreen({ composer }: { composer?: ReactNode }): ReactElement {
  const { t } = useI18n();
  const word = firstWord(useAppState((state) => state.account?.name ?? ""));
  return (
    <section className="zv-home" data-testid="start-screen">
      <div className="zv-home__column">
        <KeyCapMark size={52} />
        <h1 className="zv-home__greeting">
          {word ? `${t("home.greetingName")} ${word}?` : t("home.greeting")}
        </h1>
        <p className="zv-home__subtitle">{t("home.subtitle")}</p>
        {composer}
        <QuickTaskCards />
        <ProjectsCard />
      </div>
    </section>
  );
}
