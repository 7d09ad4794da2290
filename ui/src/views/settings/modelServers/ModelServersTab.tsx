import { Pencil, Plus, RefreshCw, Trash2 } from "lucide-react";
import { useRef, useState, type ReactElement } from "react";

import { useI18n } from "../../../i18n";
import type { ModelServer, ServerModels } from "../../../models/modelServers";
import { useAppState, useAppStore } from "../../../shell/AppStoreContext";
import { useDismiss } from "../../../shell/useDismiss";
import type { SettingsTabProps } from "../settingsTypes";
import { ServerForm, type ServerFormValues } from "./ServerForm";
import "./modelServers.css";

/** The form open: for a server to add, for one server by id, or none. */
type Editing = { kind: "new" } | { kind: "server"; id: string } | null;

function ModelsLine({ models }: { models: ServerModels | undefined }): ReactElement | null {
  const { t } = useI18n();
  if (!models) return null;
  if (models.status === "loading") {
    return <p className="zv-servers__status">{t("servers.loading")}</p>;
  }
  if (models.status === "failed") {
    return (
      <p className="zv-servers__status zv-servers__status--err" role="alert">
        {models.error}
      </p>
    );
  }
  return (
    <p className="zv-servers__status" data-testid="server-model-count">
      {t("servers.modelCount").replace("{count}", String(models.models.length))}
      {models.models.length > 0 && (
        <span className="zv-servers__models"> · {models.models.join(", ")}</span>
      )}
    </p>
  );
}

interface RowProps {
  server: ModelServer;
  models: ServerModels | undefined;
  onEdit: () => void;
  onRemove: () => void;
  onRefresh: () => void;
}

function ServerRow({ server, models, onEdit, onRemove, onRefresh }: RowProps): ReactElement {
  const { t } = useI18n();
  const [confirming, setConfirming] = useState(false);
  const confirmRef = useRef<HTMLDivElement>(null);
  // Escape answers "no"; the focus goes back to "Удалить".
  useDismiss(
    confirming,
    () => {
      setConfirming(false);
    },
    confirmRef,
    { outsidePress: false },
  );
  return (
    <li className="zv-settings__card zv-servers__row" data-testid="server-row">
      <div className="zv-servers__row-head">
        <div className="zv-servers__row-title">
          <strong>{server.name}</strong>
          <span className="zv-servers__mono">{server.baseUrl}</span>
          {server.hasKey && <span className="zv-chat-chip">{t("servers.withKey")}</span>}
        </div>
        <div className="zv-servers__row-actions">
          <button
            type="button"
            className="zv-button"
            title={t("servers.refresh")}
            aria-label={t("servers.refresh")}
            onClick={onRefresh}
          >
            <RefreshCw size={14} />
          </button>
          <button type="button" className="zv-button" data-testid="server-edit" onClick={onEdit}>
            <Pencil size={14} /> {t("servers.edit")}
          </button>
          <button
            type="button"
            className="zv-button"
            data-testid="server-remove"
            onClick={() => {
              setConfirming(true);
            }}
          >
            <Trash2 size={14} /> {t("servers.remove")}
          </button>
        </div>
      </div>
      <ModelsLine models={models} />
      {confirming && (
        <div
          className="zv-servers__confirm"
          role="alertdialog"
          aria-label={t("servers.remove")}
          ref={confirmRef}
        >
          <span>{t("servers.confirmRemove").replace("{name}", server.name)}</span>
          <button
            type="button"
            className="zv-button"
            onClick={() => {
              setConfirming(false);
            }}
          >
            {t("servers.cancel")}
          </button>
          <button
            type="button"
            className="zv-button zv-button--primary"
            data-testid="server-remove-confirm"
            onClick={onRemove}
          >
            {t("servers.confirmYes")}
          </button>
        </div>
      )}
    </li>
  );
}

/** "Свои серверы моделей": the user's OpenAI-compatible servers, added, changed and removed. */
export function ModelServersTab({ showMessage, clearMessage }: SettingsTabProps): ReactElement {
  const { t } = useI18n();
  const store = useAppStore();
  const servers = useAppState((state) => state.modelServers);
  const serverModels = useAppState((state) => state.serverModels);
  const [editing, setEditing] = useState<Editing>(null);

  const save = (id: string | undefined, values: ServerFormValues) => {
    const result = store.saveModelServer({ id, ...values });
    if ("problem" in result) {
      showMessage("err", t(result.problem));
      return;
    }
    showMessage("ok", t("servers.saved").replace("{name}", result.server.name));
    setEditing(null);
  };

  return (
    <div className="zv-settings__tab zv-servers" data-testid="settings-servers">
      <h1 className="zv-settings__heading">{t("servers.tab")}</h1>
      <p className="zv-settings__lead">{t("servers.desc")}</p>
      {servers.length === 0 && editing?.kind !== "new" && (
        <p className="zv-servers__empty">{t("servers.empty")}</p>
      )}
      <ul className="zv-servers__list">
        {servers.map((server) =>
          editing?.kind === "server" && editing.id === server.id ? (
            <li key={server.id}>
              <ServerForm
                server={server}
                onSave={(values) => {
                  save(server.id, values);
                }}
                onCancel={() => {
                  setEditing(null);
                }}
              />
            </li>
          ) : (
            <ServerRow
              key={server.id}
              server={server}
              models={serverModels[server.id]}
              onEdit={() => {
                clearMessage();
                setEditing({ kind: "server", id: server.id });
              }}
              onRemove={() => {
                store.removeModelServer(server.id);
                showMessage("ok", t("servers.removed").replace("{name}", server.name));
              }}
              onRefresh={() => void store.refreshServerModels(server.id)}
            />
          ),
        )}
      </ul>
      {editing?.kind === "new" ? (
        <ServerForm
          onSave={(values) => {
            save(undefined, values);
          }}
          onCancel={() => {
            setEditing(null);
          }}
        />
      ) : (
        <button
          type="button"
          className="zv-button zv-button--primary"
          data-testid="server-add"
          onClick={() => {
            clearMessage();
            setEditing({ kind: "new" });
          }}
        >
          <Plus size={14} /> {t("servers.add")}
        </button>
      )}
    </div>
  );
}
