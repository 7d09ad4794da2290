import { Folder, HardDrive } from "lucide-react";

import { platformLabel, type Platform } from "../../i18n/platformTexts";
import type { Texts } from "../../i18n/texts";
import { diskSpaceText } from "../progress";
import type { InstallChoice } from "../state";

interface ConfigureStepProps {
  readonly texts: Texts;
  readonly folder: string;
  readonly choices: Readonly<Record<InstallChoice, boolean>>;
  /** What the install writes, for the disk-space figure. */
  readonly requiredBytes: number;
  readonly platform: Platform;
  /** Why the folder cannot be used, or null. */
  readonly folderHint: string | null;
  readonly canInstall: boolean;
  readonly onFolder: (folder: string) => void;
  readonly onBrowse: () => void;
  readonly onChoice: (choice: InstallChoice, value: boolean) => void;
  readonly onBack: () => void;
  readonly onInstall: () => void;
}

export function ConfigureStep(props: ConfigureStepProps) {
  const { texts } = props;
  const options: readonly [InstallChoice, string][] = [
    ["desktopShortcut", texts.config.optDesktop],
    ["startMenuShortcut", texts.config.optStartMenu],
    ["launchAfterInstall", texts.config.optLaunch],
  ];
  return (
    <section className="screen">
      <div className="screen__body">
        <h1 className="screen__title">{texts.config.title}</h1>
        <p className="screen__subtitle">{texts.config.subtitle}</p>
        <label className="field-label" htmlFor="install-folder">
          {texts.config.folderLabel}
        </label>
        <div className="folder-row">
          <input
            id="install-folder"
            className="text-field mono"
            type="text"
            spellCheck={false}
            autoComplete="off"
            value={props.folder}
            aria-invalid={props.folderHint !== null}
            aria-describedby={props.folderHint !== null ? "install-folder-hint" : undefined}
            onChange={(event) => {
              props.onFolder(event.target.value);
            }}
          />
          <button type="button" className="button" onClick={props.onBrowse}>
            <Folder size={16} aria-hidden="true" />
            {texts.config.browse}
          </button>
        </div>
        {props.folderHint !== null && (
          <p id="install-folder-hint" className="field-hint" role="alert">
            {props.folderHint}
          </p>
        )}
        <div className="card options">
          {options.map(([choice, label]) => (
            <label className="checkbox" key={choice}>
              <input
                type="checkbox"
                checked={props.choices[choice]}
                onChange={(event) => {
                  props.onChoice(choice, event.target.checked);
                }}
              />
              <span>{label}</span>
            </label>
          ))}
        </div>
        <p className="disk-space">
          <HardDrive size={16} aria-hidden="true" />
          <span>{`${texts.config.diskSpace}:`}</span>
          <span className="mono" data-testid="disk-space">
            {diskSpaceText(props.requiredBytes, texts.mbUnit)}
          </span>
          <span className="tag">{platformLabel(props.platform)}</span>
        </p>
      </div>
      <footer className="screen__footer">
        <button type="button" className="button" onClick={props.onBack}>
          {texts.config.back}
        </button>
        <button
          type="button"
          className="button button--primary"
          disabled={!props.canInstall}
          onClick={props.onInstall}
        >
          {texts.config.install}
        </button>
      </footer>
    </section>
  );
}
