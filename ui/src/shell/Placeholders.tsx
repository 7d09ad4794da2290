import { useI18n } from "../i18n";

// The IDE layout is built by its own view; until then it shows its heading,
// so the shell around it is complete.

export function IdePlaceholder() {
  const { t } = useI18n();
  return (
    <section className="zv-placeholder" data-testid="ide-view">
      <h1 className="zv-placeholder__title">{t("titlebar.modeIde")}</h1>
    </section>
  );
}
