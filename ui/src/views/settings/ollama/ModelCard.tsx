import { Brain, Check, Copy, Download, LoaderCircle, X } from "lucide-react";

import { modelRamHint, modelTagline } from "../../../models/catalogText";
import { TIER_LABELS } from "../../../models/localCatalog";
import type { ModelDescriptor } from "../../../models/modelDescriptor";
import type { OllamaModelInfo } from "../../../models/ollamaTypes";
import { CUSTOM_MODEL_PREFIX } from "../../../models/availableModels";
import { formatModelSize } from "../../../models/modelFormat";
import { useI18n } from "../../../i18n";
import { BrandGlyph } from "../../chat/BrandGlyph";
import { DeleteModelButton } from "./DeleteModelButton";
import { downloadLabel } from "./downloadLabel";
import type { DownloadEntry } from "./ollamaDownloads";
import { OLLAMA_TEXT } from "./ollamaTexts";
import { progressFill, pullCommand } from "./ollamaTabRules";

interface CopyButtonProps {
  tag: string;
  copied: boolean;
  onCopy: (tag: string) => void;
}

/** Shows the command line that downloads the model, and copies it. */
function CopyButton({ tag, copied, onCopy }: CopyButtonProps) {
  return (
    <button
      type="button"
      className="zv-ollama__copy"
      title={OLLAMA_TEXT.copyTitle}
      data-testid="ollama-copy"
      data-copied={copied}
      onClick={() => {
        onCopy(tag);
      }}
    >
      {copied ? <Check size={13} aria-hidden="true" /> : <Copy size={13} aria-hidden="true" />}
      <span>{pullCommand(tag)}</span>
    </button>
  );
}

export interface ModelCardProps {
  entry: ModelDescriptor;
  tag: string;
  installed: boolean;
  download: DownloadEntry | undefined;
  running: boolean;
  copied: boolean;
  onDownload: (tag: string) => void;
  onCancel: (tag: string) => void;
  onCopy: (tag: string) => void;
  onChoose?: ((modelId: string) => void) | undefined;
  /** The installed model's name, when installed: it can then be deleted. */
  installedName?: string | undefined;
  onDelete?: ((name: string) => Promise<void>) | undefined;
}

/** One catalogue entry: what it is, its download and what can be done with it. */
export function ModelCard(props: ModelCardProps) {
  const { entry, tag, installed, download, running, copied } = props;
  const { onDownload, onCancel, onCopy, onChoose, installedName, onDelete } = props;
  const { t, locale } = useI18n();
  const progress = download && !download.error ? download.progress : null;
  return (
    <div
      className={installed ? "zv-ollama__card zv-ollama__card--installed" : "zv-ollama__card"}
      data-testid={`ollama-card-${entry.id}`}
      data-installed={installed}
    >
      <div className="zv-ollama__card-head">
        <BrandGlyph brand={entry.brand} size={15} />
        <span className="zv-ollama__card-name">{entry.name}</span>
        {entry.supportsReasoning && (
          <span className="zv-ollama__reasoning" title={OLLAMA_TEXT.reasoningTitle}>
            <Brain size={13} aria-hidden="true" />
          </span>
        )}
        {installed && (
          <span className="zv-ollama__badge" data-testid="ollama-installed">
            <Check size={12} aria-hidden="true" />
            {OLLAMA_TEXT.installed}
          </span>
        )}
      </div>
      <div className="zv-ollama__chips">
        {entry.ramHint && (
          <span className="zv-ollama__chip zv-ollama__mono">{modelRamHint(entry.ramHint)}</span>
        )}
        {entry.tier && (
          <span className={`zv-ollama__chip zv-ollama__chip--${entry.tier}`}>
            {TIER_LABELS[entry.tier]}
          </span>
        )}
        <span className="zv-ollama__chip zv-ollama__chip--zero">0×</span>
      </div>
      <p className="zv-ollama__tagline">{modelTagline(entry)}</p>

      {progress && (
        <div className="zv-ollama__progress" data-testid="ollama-progress">
          <div className="zv-ollama__progress-row">
            <LoaderCircle size={13} className="zv-ollama__spin" aria-hidden="true" />
            <span className="zv-ollama__progress-label" data-testid="ollama-progress-label">
              {downloadLabel(progress, download?.figures, locale, t)}
            </span>
            <button
              type="button"
              className="zv-ollama__icon-button"
              title={OLLAMA_TEXT.cancelTitle}
              aria-label={OLLAMA_TEXT.cancelTitle}
              onClick={() => {
                onCancel(tag);
              }}
            >
              <X size={13} aria-hidden="true" />
            </button>
          </div>
          <div className="zv-ollama__bar">
            <div
              className="zv-ollama__bar-fill"
              data-testid="ollama-progress-bar"
              style={{ width: `${progressFill(progress)}%` }}
            />
          </div>
        </div>
      )}
      {download?.error && (
        <div className="zv-ollama__error" role="alert" data-testid="ollama-error">
          {download.error}
        </div>
      )}

      <div className="zv-ollama__actions">
        <CopyButton tag={tag} copied={copied} onCopy={onCopy} />
        {installed ? (
          <>
            {installedName && onDelete && (
              <DeleteModelButton name={installedName} onDelete={onDelete} />
            )}
            {onChoose && (
              <button
                type="button"
                className="zv-ollama__action zv-ollama__action--choose"
                onClick={() => {
                  onChoose(entry.id);
                }}
              >
                {OLLAMA_TEXT.choose}
              </button>
            )}
          </>
        ) : (
          <button
            type="button"
            className="zv-ollama__action"
            disabled={running}
            onClick={() => {
              onDownload(tag);
            }}
          >
            <Download size={13} aria-hidden="true" />
            {running ? OLLAMA_TEXT.downloading : OLLAMA_TEXT.download}
          </button>
        )}
      </div>
    </div>
  );
}

export interface OtherModelCardProps {
  model: OllamaModelInfo;
  onChoose?: ((modelId: string) => void) | undefined;
  onDelete?: ((name: string) => Promise<void>) | undefined;
}

/** An installed model the catalogue does not know. */
export function OtherModelCard({ model, onChoose, onDelete }: OtherModelCardProps) {
  return (
    <div className="zv-ollama__other" data-testid={`ollama-other-${model.name}`}>
      <div className="zv-ollama__other-text">
        <div className="zv-ollama__other-name zv-ollama__mono">{model.name}</div>
        <div className="zv-ollama__other-meta">
          {(formatModelSize(model.size) || OLLAMA_TEXT.otherModelNoSize) +
            OLLAMA_TEXT.otherModelQuota}
        </div>
      </div>
      <span className="zv-ollama__badge">{OLLAMA_TEXT.ready}</span>
      {onDelete && <DeleteModelButton name={model.name} onDelete={onDelete} />}
      {onChoose && (
        <button
          type="button"
          className="zv-ollama__action zv-ollama__action--choose"
          onClick={() => {
            onChoose(CUSTOM_MODEL_PREFIX + model.name);
          }}
        >
          {OLLAMA_TEXT.choose}
        </button>
      )}
    </div>
  );
}
