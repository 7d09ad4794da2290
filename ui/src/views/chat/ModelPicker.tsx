import { Brain, Check, ChevronDown, Search } from "lucide-react";
import { useEffect, useId, useRef, type ReactElement } from "react";

import type { ModelDescriptor } from "../../models/modelDescriptor";
import { modelRamHint, modelShortLabel } from "../../models/catalogText";
import { formatContextWindow } from "../../models/modelFormat";
import { isLocalModel, isOllamaTagInstalled } from "../../models/modelRules";
import { groupModels, quotaChip, searchModels } from "../../models/modelSearch";
import { BrandGlyph } from "./BrandGlyph";
import { CHAT_TEXT } from "./chatTexts";

interface ModelButtonProps {
  model: ModelDescriptor | undefined;
  installedNames: readonly string[];
  compact: boolean;
  expanded: boolean;
  onPress: (button: HTMLButtonElement) => void;
}

/** The composer's model button: glyph, installed dot, name, free chip and chevron. */
export function ModelButton({
  model,
  installedNames,
  compact,
  expanded,
  onPress,
}: ModelButtonProps): ReactElement {
  const local = isLocalModel(model);
  const installed = local && isOllamaTagInstalled(installedNames, model?.ollamaTag);
  return (
    <button
      type="button"
      className="zv-composer__pill"
      data-testid="model-button"
      aria-expanded={expanded}
      onClick={(event) => {
        onPress(event.currentTarget);
      }}
    >
      <BrandGlyph brand={model?.brand ?? "router"} />
      {installed && (
        <span className="zv-chat-dot zv-chat-dot--ok" title={CHAT_TEXT.modelInstalledLocally} />
      )}
      <span className="zv-composer__pill-label">
        {model && (compact ? modelShortLabel(model) : model.name)}
      </span>
      {local && !compact && (
        <span className="zv-chat-chip zv-chat-chip--free">{CHAT_TEXT.freeChip}</span>
      )}
      <ChevronDown size={13} className="zv-composer__chevron" />
    </button>
  );
}

interface ModelPopoverProps {
  models: readonly ModelDescriptor[];
  /** Why cloud models cannot be chosen now; they are shown disabled with it. */
  cloudUnavailable?: string | null;
  selectedId: string | undefined;
  installedNames: readonly string[];
  ollamaOnline: boolean;
  search: string;
  onSearch: (text: string) => void;
  onSelect: (modelId: string) => void;
  onConfigureLocal: () => void;
}

function ModelRow({
  model,
  selected,
  installed,
  disabled = false,
  onSelect,
}: {
  model: ModelDescriptor;
  selected: boolean;
  installed: boolean | null;
  disabled?: boolean;
  onSelect: (modelId: string) => void;
}): ReactElement {
  const local = installed !== null;
  return (
    <button
      type="button"
      role="option"
      aria-selected={selected}
      aria-disabled={disabled}
      disabled={disabled}
      className={`zv-popover__row${selected ? " is-selected" : ""}`}
      data-model-id={model.id}
      onClick={() => {
        onSelect(model.id);
      }}
    >
      <span className="zv-popover__glyph">
        <BrandGlyph brand={model.brand} size={15} />
        {installed && (
          <span className="zv-chat-dot zv-chat-dot--ok" title={CHAT_TEXT.modelInstalled} />
        )}
      </span>
      <span className="zv-popover__name">{model.name}</span>
      {local
        ? model.ramHint && <span className="zv-chat-chip">{modelRamHint(model.ramHint)}</span>
        : // A model server does not tell its models' context sizes.
          model.serverId === undefined && (
            <span className="zv-popover__meta">{formatContextWindow(model.contextWindow)}</span>
          )}
      {model.supportsReasoning && <Brain size={13} className="zv-popover__reasoning" />}
      <span className={`zv-chat-chip${model.quotaMultiplier === 0 ? " zv-chat-chip--free" : ""}`}>
        {quotaChip(model)}
      </span>
      <span className="zv-popover__check">{selected && <Check size={14} />}</span>
    </button>
  );
}

/** The model popover: search, the cloud group, and the local group with the Ollama status. */
export function ModelPopover({
  models,
  cloudUnavailable = null,
  selectedId,
  installedNames,
  ollamaOnline,
  search,
  onSearch,
  onSelect,
  onConfigureLocal,
}: ModelPopoverProps): ReactElement {
  const searchRef = useRef<HTMLInputElement>(null);
  const listId = useId();
  useEffect(() => {
    searchRef.current?.focus();
  }, []);
  const matches = searchModels(models, search);
  const { cloud, local, servers } = groupModels(matches, installedNames);
  return (
    <div className="zv-popover__body">
      <label className="zv-popover__search">
        <Search size={14} />
        <input
          ref={searchRef}
          value={search}
          placeholder={CHAT_TEXT.modelSearchPlaceholder}
          onChange={(event) => {
            onSearch(event.target.value);
          }}
        />
        <span className="zv-popover__count" data-testid="model-match-count">
          {matches.length}
        </span>
      </label>
      <div className="zv-popover__list">
        {matches.length === 0 && <p className="zv-popover__empty">{CHAT_TEXT.noModels}</p>}
        {cloud.length > 0 && (
          <section data-testid="model-group-cloud">
            <h3 className="zv-popover__group" id={`${listId}-cloud`}>
              {CHAT_TEXT.cloudGroup}
            </h3>
            {cloudUnavailable && (
              <p className="zv-popover__unavailable" data-testid="model-cloud-unavailable">
                {cloudUnavailable}
              </p>
            )}
            <div role="listbox" aria-labelledby={`${listId}-cloud`}>
              {cloud.map((model) => (
                <ModelRow
                  key={model.id}
                  model={model}
                  selected={model.id === selectedId}
                  installed={null}
                  disabled={Boolean(cloudUnavailable)}
                  onSelect={onSelect}
                />
              ))}
            </div>
          </section>
        )}
        {local.length > 0 && (
          <section data-testid="model-group-local">
            <h3 className="zv-popover__group">
              <span
                className={`zv-chat-dot ${ollamaOnline ? "zv-chat-dot--ok" : "zv-chat-dot--off"}`}
                title={ollamaOnline ? CHAT_TEXT.ollamaRunning : CHAT_TEXT.ollamaStopped}
              />
              <span id={`${listId}-local`}>{CHAT_TEXT.localGroup}</span>
              <button type="button" className="zv-popover__configure" onClick={onConfigureLocal}>
                {CHAT_TEXT.configureLocal}
              </button>
            </h3>
            <div role="listbox" aria-labelledby={`${listId}-local`}>
              {local.map((model) => (
                <ModelRow
                  key={model.id}
                  model={model}
                  selected={model.id === selectedId}
                  installed={isOllamaTagInstalled(installedNames, model.ollamaTag)}
                  onSelect={onSelect}
                />
              ))}
            </div>
          </section>
        )}
        {/* The user's own model servers: one group each, open without an account. */}
        {servers.map((group) => (
          <section
            key={group.serverId}
            data-testid="model-group-server"
            data-server-id={group.serverId}
          >
            <h3 className="zv-popover__group">{group.name}</h3>
            <div role="listbox" aria-label={group.name}>
              {group.models.map((model) => (
                <ModelRow
                  key={model.id}
                  model={model}
                  selected={model.id === selectedId}
                  installed={null}
                  onSelect={onSelect}
                />
              ))}
            </div>
          </section>
        ))}
      </div>
    </div>
  );
}
