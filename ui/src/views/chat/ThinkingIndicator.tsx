import { useEffect, useState, type ReactElement } from "react";

import { fillText, useI18n, type TextKey } from "../../i18n";
import { reasoningEffortById } from "../../models/reasoningEfforts";
import { CHAT_TEXT } from "./chatTexts";

const PHASES: readonly TextKey[] = [
  "agent.thinking.phase1",
  "agent.thinking.phase2",
  "agent.thinking.phase3",
];
const PHASE_MS = 2200;
const TICK_MS = 100;

/**
 * Seconds since a reply was created, for the thinking timer: at least 0.1,
 * one decimal, suffix "с".
 *
 * @example thinkingSeconds(1_000, 3_450) // "2.5с"
 * @example thinkingSeconds(1_000, 1_000) // "0.1с"
 */
export function thinkingSeconds(createdAt: number, now: number): string {
  return fillText(CHAT_TEXT.seconds, { value: Math.max(0.1, (now - createdAt) / 1000).toFixed(1) });
}

/** Shown while a reply streams without any text yet: keycaps, a phase text and a timer. */
export function ThinkingIndicator({
  createdAt,
  effortId,
  compact,
}: {
  createdAt: number;
  effortId: string | undefined;
  compact: boolean;
}): ReactElement {
  const { t } = useI18n();
  const [phase, setPhase] = useState(0);
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const phases = setInterval(() => {
      setPhase((current) => (current + 1) % PHASES.length);
    }, PHASE_MS);
    const ticks = setInterval(() => {
      setNow(Date.now());
    }, TICK_MS);
    return () => {
      clearInterval(phases);
      clearInterval(ticks);
    };
  }, []);
  return (
    <div className="zv-thinking" data-testid="thinking">
      <span className="zv-thinking__keys" aria-hidden="true">
        <kbd className="zv-chat-keycap">⌘</kbd>
        <kbd className="zv-chat-keycap zv-chat-keycap--light">
          N<span className="zv-chat-keycap__dot" />
        </kbd>
        <kbd className="zv-chat-keycap">↵</kbd>
      </span>
      <span className="zv-thinking__phase">{t(PHASES[phase] ?? "agent.thinking.phase1")}</span>
      {!compact && <span className="zv-chat-chip">{reasoningEffortById(effortId).label}</span>}
      <span className="zv-thinking__timer" data-testid="thinking-timer">
        {thinkingSeconds(createdAt, now)}
      </span>
    </div>
  );
}

/** Shown in a reply's header while it streams with text: a bobbing keycap and "Печатает…". */
export function TypingBadge(): ReactElement {
  const { t } = useI18n();
  return (
    <span className="zv-typing" data-testid="typing">
      <kbd className="zv-chat-keycap zv-chat-keycap--small zv-chat-keycap--bob">N</kbd>
      {t("agent.typing")}
      <span className="zv-chat-caret">▍</span>
    </span>
  );
}
