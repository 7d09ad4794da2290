import { ExternalLink, RefreshCw } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";

import { OLLAMA_DOWNLOAD_URL } from "../../../agent/turnFailure";
import { openExternal } from "../../../bridge";
import { useI18n } from "../../../i18n";
import { familySubtitle } from "../../../models/catalogText";
import { LOCAL_CATALOG } from "../../../models/localCatalog";
import { isOllamaTagInstalled } from "../../../models/modelRules";
import { deleteOllamaModel } from "../../../models/ollamaClient";
import { DEFAULT_OLLAMA_URL } from "../../../models/ollamaUrl";
import type { SettingsTabProps } from "../settingsTypes";
import { ModelCard, OtherModelCard } from "./ModelCard";
import { fillTemplate } from "./pullFiguresText";
import { OLLAMA_TEXT, quickStartSteps } from "./ollamaTexts";
import {
  addressToCheck,
  catalogGroups,
  catalogTag,
  checkReport,
  installedCatalogCount,
  OLLAMA_FILTERS,
  otherModels,
  pullCommand,
  showsResetLink,
  statusPillText,
  type OllamaFilter,
} from "./ollamaTabRules";
import { useOllamaDownloads } from "./useOllamaDownloads";
import "./ollama.css";

/** How long a copy button shows its check mark. */
export const COPIED_MS = 1500;

function filterLabel(filter: OllamaFilter, catalogCount: number, installedCount: number): string {
  switch (filter) {
    case "all":
      return `${OLLAMA_TEXT.filterAll} (${catalogCount})`;
    case "installed":
      return `${OLLAMA_TEXT.filterInstalled} (${installedCount})`;
    case "light":
      return OLLAMA_TEXT.filterLight;
    case "code":
      return OLLAMA_TEXT.filterCode;
  }
}

/**
 * The local-model tab: whether the runtime answers and where, a first-setup
 * guide, and the catalogue with one-click downloads and the choice of an
 * installed model for the current session.
 */
export function OllamaTab(props: SettingsTabProps) {
  const { ollamaUrl, setOllamaUrl, ollamaOnline, ollamaModels, refreshOllamaState } = props;
  const { selectLocalModel, showMessage, ollamaDownloads } = props;

  // The screen's downloads outlive this tab; standing alone it keeps its own.
  const ownDownloads = useOllamaDownloads();
  const downloads = ollamaDownloads ?? ownDownloads;
  const entries = useSyncExternalStore(downloads.subscribe, downloads.snapshot);

  // The field follows the shell's address whenever that changes.
  const [field, setField] = useState(ollamaUrl);
  const [fieldSource, setFieldSource] = useState(ollamaUrl);
  if (fieldSource !== ollamaUrl) {
    setFieldSource(ollamaUrl);
    setField(ollamaUrl);
  }
  const [checking, setChecking] = useState(false);
  const [filter, setFilter] = useState<OllamaFilter>("all");
  const [copiedTag, setCopiedTag] = useState<string | null>(null);

  const alive = useRef(true);
  const copyTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
      clearTimeout(copyTimer.current);
    };
  }, []);

  const installedNames = useMemo(() => ollamaModels.map((model) => model.name), [ollamaModels]);
  const groups = useMemo(() => catalogGroups(filter, installedNames), [filter, installedNames]);
  const others = useMemo(() => otherModels(ollamaModels), [ollamaModels]);
  const installedCount = installedCatalogCount(installedNames);

  const check = async () => {
    const address = addressToCheck(field);
    setOllamaUrl(address);
    setChecking(true);
    try {
      const { online, count } = await refreshOllamaState(address);
      const report = checkReport(address, online, count);
      showMessage(report.kind, report.text);
    } catch {
      const report = checkReport(address, false, 0);
      showMessage(report.kind, report.text);
    } finally {
      if (alive.current) setChecking(false);
    }
  };

  const reset = () => {
    setField(DEFAULT_OLLAMA_URL);
    setOllamaUrl(DEFAULT_OLLAMA_URL);
  };

  const download = useCallback(
    (tag: string) => {
      void downloads.start(tag, {
        address: ollamaUrl,
        refresh: () => refreshOllamaState(),
        report: (message) => {
          showMessage(message.kind, message.text);
        },
      });
    },
    [downloads, ollamaUrl, refreshOllamaState, showMessage],
  );

  const { t } = useI18n();
  const remove = useCallback(
    async (name: string) => {
      try {
        await deleteOllamaModel(ollamaUrl, name);
        showMessage("ok", fillTemplate(t("ollama.deleted"), { name }));
      } catch (error) {
        showMessage(
          "err",
          t("ollama.deleteFailed") + (error instanceof Error ? error.message : ""),
        );
      }
      await refreshOllamaState().catch(() => undefined);
    },
    [ollamaUrl, refreshOllamaState, showMessage, t],
  );

  const cancel = useCallback(
    (tag: string) => {
      downloads.cancel(tag);
    },
    [downloads],
  );

  const copy = useCallback((tag: string) => {
    const write = async () => {
      // A page without clipboard access copies nothing and says nothing.
      await navigator.clipboard.writeText(pullCommand(tag));
      if (!alive.current) return;
      setCopiedTag(tag);
      clearTimeout(copyTimer.current);
      copyTimer.current = setTimeout(() => {
        setCopiedTag(null);
      }, COPIED_MS);
    };
    write().catch(() => undefined);
  }, []);

  return (
    <div className="zv-settings__tab zv-ollama" data-testid="settings-ollama">
      <div className="zv-ollama__top">
        <div className="zv-ollama__top-text">
          <h1 className="zv-settings__heading">{OLLAMA_TEXT.heading}</h1>
          <p className="zv-settings__lead">{OLLAMA_TEXT.lead}</p>
        </div>
        <span
          className={
            ollamaOnline
              ? "zv-ollama__pill zv-ollama__pill--on"
              : "zv-ollama__pill zv-ollama__pill--off"
          }
          data-testid="ollama-status"
          data-online={ollamaOnline}
        >
          <span className={ollamaOnline ? "zv-dot zv-dot--green" : "zv-dot zv-dot--amber"} />
          {statusPillText(ollamaOnline, ollamaModels.length)}
        </span>
      </div>

      <div className="zv-settings__card zv-ollama__address">
        <div className="zv-ollama__card-caption">
          <span>{OLLAMA_TEXT.addressCaption}</span>
          {showsResetLink(field) && (
            <button
              type="button"
              className="zv-ollama__link"
              data-testid="ollama-reset"
              onClick={reset}
            >
              {OLLAMA_TEXT.addressReset}
            </button>
          )}
        </div>
        <form
          className="zv-ollama__address-row"
          onSubmit={(event) => {
            event.preventDefault();
            if (!checking) void check();
          }}
        >
          <input
            className="zv-ollama__input zv-ollama__mono"
            value={field}
            placeholder={DEFAULT_OLLAMA_URL}
            aria-label={OLLAMA_TEXT.addressCaption}
            spellCheck={false}
            data-testid="ollama-address"
            onChange={(event) => {
              setField(event.target.value);
            }}
          />
          <button
            type="submit"
            className="zv-ollama__check"
            disabled={checking}
            data-testid="ollama-check"
          >
            <RefreshCw
              size={14}
              className={checking ? "zv-ollama__spin" : undefined}
              aria-hidden="true"
            />
            {OLLAMA_TEXT.check}
          </button>
        </form>
      </div>

      <div className="zv-settings__card zv-ollama__quick">
        <div className="zv-ollama__card-caption">
          <span>{OLLAMA_TEXT.quickStartCaption}</span>
          <button
            type="button"
            className="zv-ollama__link"
            data-testid="ollama-download-page"
            onClick={() => {
              void openExternal(OLLAMA_DOWNLOAD_URL);
            }}
          >
            {OLLAMA_DOWNLOAD_URL}
            <ExternalLink size={12} aria-hidden="true" />
          </button>
        </div>
        <ol className="zv-ollama__steps">
          {quickStartSteps().map((step, index) => (
            <li key={step.title} className="zv-ollama__step">
              <span className="zv-ollama__step-number">{index + 1}</span>
              <span className="zv-ollama__step-title">{step.title}</span>
              <span className="zv-ollama__step-line">
                {index === 0 ? OLLAMA_TEXT.stepDownloadPrefix + OLLAMA_DOWNLOAD_URL : step.line}
              </span>
            </li>
          ))}
        </ol>
      </div>

      <div className="zv-ollama__filters">
        <div className="zv-ollama__filter-group" role="group">
          {OLLAMA_FILTERS.map((id) => (
            <button
              key={id}
              type="button"
              className={
                id === filter ? "zv-ollama__filter zv-ollama__filter--on" : "zv-ollama__filter"
              }
              aria-pressed={id === filter}
              data-testid={`ollama-filter-${id}`}
              onClick={() => {
                setFilter(id);
              }}
            >
              {filterLabel(id, LOCAL_CATALOG.length, installedCount)}
            </button>
          ))}
        </div>
        <span className="zv-ollama__quota-note">
          {OLLAMA_TEXT.quotaNoteBefore}
          <span className="zv-ollama__zero">0×</span>
          {OLLAMA_TEXT.quotaNoteAfter}
        </span>
      </div>

      {groups.map(({ family, entries: familyEntries }) => (
        <section
          key={family.id}
          className="zv-ollama__group"
          data-testid={`ollama-group-${family.id}`}
        >
          <div className="zv-ollama__group-head">
            <span className="zv-ollama__group-title">{family.title}</span>
            <span className="zv-ollama__group-subtitle">{familySubtitle(family)}</span>
          </div>
          <div className="zv-ollama__grid">
            {familyEntries.map((entry) => {
              const tag = catalogTag(entry);
              return (
                <ModelCard
                  key={entry.id}
                  entry={entry}
                  tag={tag}
                  installed={isOllamaTagInstalled(installedNames, entry.ollamaTag)}
                  download={entries.get(tag)}
                  running={downloads.isRunning(tag)}
                  copied={copiedTag === tag}
                  onDownload={download}
                  onCancel={cancel}
                  onCopy={copy}
                  onChoose={selectLocalModel}
                  installedName={installedNames.find((name) =>
                    isOllamaTagInstalled([name], entry.ollamaTag),
                  )}
                  onDelete={remove}
                />
              );
            })}
          </div>
        </section>
      ))}

      {filter === "installed" && installedCount === 0 && others.length === 0 && (
        <div className="zv-settings__card zv-ollama__empty" data-testid="ollama-none-installed">
          <div className="zv-settings__card-title">{OLLAMA_TEXT.noneInstalledTitle}</div>
          <div className="zv-settings__card-desc">{OLLAMA_TEXT.noneInstalledLine}</div>
        </div>
      )}

      {others.length > 0 && (filter === "all" || filter === "installed") && (
        <section className="zv-ollama__group" data-testid="ollama-others">
          <div className="zv-ollama__group-head">
            <span className="zv-ollama__group-title">
              {`${OLLAMA_TEXT.otherModelsTitle} (${others.length})`}
            </span>
            <span className="zv-ollama__group-subtitle">{OLLAMA_TEXT.otherModelsLine}</span>
          </div>
          <div className="zv-ollama__grid">
            {others.map((model) => (
              <OtherModelCard
                key={model.name}
                model={model}
                onChoose={selectLocalModel}
                onDelete={remove}
              />
            ))}
          </div>
        </section>
      )}
    </div>
  );
}
