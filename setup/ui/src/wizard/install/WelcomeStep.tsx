import { ArrowRight, Code, Cpu, Shield, Sparkles } from "lucide-react";

import { platformLabel, type Platform } from "../../i18n/platformTexts";
import type { Texts } from "../../i18n/texts";
import { Logo } from "../parts/Logo";

interface WelcomeStepProps {
  readonly texts: Texts;
  readonly appVersion: string;
  readonly platform: Platform;
  readonly upgrade: boolean;
  readonly onNext: () => void;
}

const FEATURE_ICONS = [Sparkles, Code, Cpu, Shield] as const;

export function WelcomeStep({ texts, appVersion, platform, upgrade, onNext }: WelcomeStepProps) {
  return (
    <section className="screen">
      <div className="screen__body screen__body--centred">
        <Logo size={82} animated />
        <h1 className="screen__title">{texts.welcome.title}</h1>
        <p className="screen__subtitle">{texts.welcome.subtitle}</p>
        <ul className="features">
          {texts.welcome.features.map((feature, index) => {
            const Icon = FEATURE_ICONS[index] ?? Sparkles;
            return (
              <li className="feature" key={feature.title}>
                <Icon size={18} className="feature__icon" aria-hidden="true" />
                <div>
                  <div className="feature__title">{feature.title}</div>
                  <div className="feature__desc">{feature.desc}</div>
                </div>
              </li>
            );
          })}
        </ul>
        {upgrade && <p className="pill pill--accent">{texts.welcome.upgradeNote}</p>}
      </div>
      <footer className="screen__footer">
        <span className="mono muted">{`v${appVersion} · ${platformLabel(platform)}`}</span>
        <button type="button" className="button button--primary" onClick={onNext}>
          {texts.welcome.cta}
          <ArrowRight size={16} aria-hidden="true" />
        </button>
      </footer>
    </section>
  );
}
