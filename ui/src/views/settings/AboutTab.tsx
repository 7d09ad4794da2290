import { ArrowUpRight, Globe, Megaphone, MessagesSquare, type LucideIcon } from "lucide-react";

import { openExternal } from "../../bridge";
import { useI18n } from "../../i18n";
import { KeyCapLogo } from "../account/KeyCapLogo";
import { ABOUT_LINKS, ABOUT_TEXT, versionLine, type AboutLinkId } from "./aboutLinks";
import type { SettingsTabProps } from "./settingsTypes";
import "../account/signIn.css";
import "./accountTabs.css";

const LINK_ICONS: Record<AboutLinkId, LucideIcon> = {
  website: Globe,
  "tg-channel": Megaphone,
  "tg-chat": MessagesSquare,
};

/** The about tab: name, version and platform, and the product's public pages. */
export function AboutTab({ systemInfo }: SettingsTabProps) {
  const { t } = useI18n();
  return (
    <div className="zv-settings__tab" data-testid="settings-about">
      <h1 className="zv-settings__heading">{t("settings.tab.about")}</h1>
      <div className="zv-settings__card zv-about">
        <KeyCapLogo size={56} />
        <div>
          <div className="zv-about__name">{ABOUT_TEXT.product}</div>
          <div className="zv-settings__card-desc" data-testid="about-version">
            {versionLine(systemInfo?.os)}
          </div>
          <div className="zv-settings__card-desc">{ABOUT_TEXT.tagline}</div>
        </div>
      </div>
      <div className="zv-settings__section-caption">{ABOUT_TEXT.linksCaption}</div>
      <div className="zv-links">
        {ABOUT_LINKS.map((link) => {
          const Icon = LINK_ICONS[link.id];
          return (
            <button
              key={link.id}
              type="button"
              className="zv-link-card"
              data-testid={`about-link-${link.id}`}
              onClick={() => void openExternal(link.url)}
            >
              <div className="zv-link-card__top">
                <Icon size={18} aria-hidden="true" />
                <ArrowUpRight size={16} aria-hidden="true" className="zv-link-card__arrow" />
              </div>
              <div className="zv-settings__card-title">{link.label}</div>
              <div className="zv-link-card__handle">{link.handle}</div>
              <div className="zv-settings__card-desc">{link.description}</div>
            </button>
          );
        })}
      </div>
    </div>
  );
}
