import { useState, type FormEvent, type ReactElement } from "react";

import { useI18n } from "../../../i18n";
import type { ModelServer } from "../../../models/modelServers";

export interface ServerFormValues {
  name: string;
  address: string;
  key: string;
  removeKey: boolean;
}

interface Props {
  /** The server being changed; none: a new one. */
  server?: ModelServer;
  onSave: (values: ServerFormValues) => void;
  onCancel: () => void;
}

/**
 * A server's name, address and key. The key field never shows a saved key:
 * it starts empty, and an empty field keeps what is saved.
 */
export function ServerForm({ server, onSave, onCancel }: Props): ReactElement {
  const { t } = useI18n();
  const [name, setName] = useState(server?.name ?? "");
  const [address, setAddress] = useState(server?.baseUrl ?? "");
  const [key, setKey] = useState("");
  const [removeKey, setRemoveKey] = useState(false);
  const prefix = `zv-server-${server?.id ?? "new"}`;

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    onSave({ name, address, key, removeKey });
  };

  return (
    <form
      className="zv-settings__card zv-servers__form"
      onSubmit={submit}
      data-testid="server-form"
    >
      <label className="zv-servers__field" htmlFor={`${prefix}-name`}>
        <span>{t("servers.name")}</span>
        <input
          id={`${prefix}-name`}
          value={name}
          placeholder={t("servers.namePlaceholder")}
          autoComplete="off"
          data-testid="server-name"
          onChange={(event) => {
            setName(event.target.value);
          }}
        />
      </label>
      <label className="zv-servers__field" htmlFor={`${prefix}-url`}>
        <span>{t("servers.url")}</span>
        <input
          id={`${prefix}-url`}
          className="zv-servers__mono"
          value={address}
          placeholder="http://127.0.0.1:8080/v1"
          spellCheck={false}
          autoComplete="off"
          data-testid="server-url"
          onChange={(event) => {
            setAddress(event.target.value);
          }}
        />
      </label>
      <label className="zv-servers__field" htmlFor={`${prefix}-key`}>
        <span>{t("servers.key")}</span>
        <input
          id={`${prefix}-key`}
          className="zv-servers__mono"
          type="password"
          value={key}
          spellCheck={false}
          autoComplete="new-password"
          data-testid="server-key"
          onChange={(event) => {
            setKey(event.target.value);
          }}
        />
      </label>
      {server?.hasKey && (
        <div className="zv-servers__key-kept">
          <span>{t("servers.keyKept")}</span>
          <label>
            <input
              type="checkbox"
              checked={removeKey}
              data-testid="server-remove-key"
              onChange={(event) => {
                setRemoveKey(event.target.checked);
              }}
            />
            {t("servers.removeKey")}
          </label>
        </div>
      )}
      <div className="zv-servers__actions">
        <button type="button" className="zv-button" onClick={onCancel}>
          {t("servers.cancel")}
        </button>
        <button type="submit" className="zv-button zv-button--primary" data-testid="server-save">
          {t("servers.save")}
        </button>
      </div>
    </form>
  );
}
