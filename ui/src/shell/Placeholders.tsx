import { useI18n } from "../i18n";
import { useAppState } from "./AppStoreContext";

// The start screen and the IDE layout are built by their own views;
// until then each shows its heading, so the shell around them is complete.

function firstWord(name: string): string {
  return name.trim().split(/\s+/)[0] ?? "";
}

export function StartScreenPlaceholder() {
  const { t } = useI18n();
  const name = useAppState((state) => state.account?.name ?? "");
  const word = firstWord(name);
  return (
    <section className="zv-placeholder" data-testid="start-screen">
      <h1 className="zv-placeholder__title">
        {word ? `${t("home.greetingName")} ${word}?` : t("home.greeting")}
      </h1>
      <p className="zv-placeholder__sub">{t("home.subtitle")}</p>
    </section>
  );
}

export function IdePlaceholder() {
  const { t } = useI18n();
  return (
    <section className="zv-placeholder" data-testid="ide-view">
      <h1 className="zv-placeholder__title">{t("titlebar.modeIde")}</h1>
    </section>
  );
}
