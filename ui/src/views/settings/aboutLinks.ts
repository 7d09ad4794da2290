import { DEFAULT_GATEWAY_URL } from "../../gateway/gatewayUrl";
import { siteDomain } from "../account/siteAddress";

export type AboutLinkId = "website" | "tg-channel" | "tg-chat";

export interface AboutLink {
  id: AboutLinkId;
  label: string;
  /** The short address shown under the label. */
  handle: string;
  description: string;
  url: string;
}

const TELEGRAM_CHANNEL = "t.me/zelvorant";
const TELEGRAM_CHAT = "t.me/zelvorant_chat";

/** The product's public pages, in the order of their cards. */
export const ABOUT_LINKS: readonly AboutLink[] = [
  {
    id: "website",
    label: "Сайт Zelvorant",
    handle: siteDomain(DEFAULT_GATEWAY_URL),
    description: "Обновления, документация и тарифы",
    url: DEFAULT_GATEWAY_URL,
  },
  {
    id: "tg-channel",
    label: "Telegram-канал",
    handle: TELEGRAM_CHANNEL,
    description: "Релизы новых моделей и новости продукта",
    url: `https://${TELEGRAM_CHANNEL}`,
  },
  {
    id: "tg-chat",
    label: "Telegram-чат",
    handle: TELEGRAM_CHAT,
    description: "Сообщество разработчиков и быстрая поддержка",
    url: `https://${TELEGRAM_CHAT}`,
  },
];

const PLATFORM_LABELS: ReadonlyMap<string, string> = new Map([
  ["windows", "Windows x64"],
  ["macos", "macOS"],
  ["linux", "Linux x64"],
]);

/**
 * The platform named in the version line, from the system's `os`; anything
 * unknown, or no system information, reads as the main platform.
 *
 * @example platformLabel("linux") // "Linux x64"
 * @example platformLabel(undefined) // "Windows x64"
 */
export function platformLabel(os: string | undefined): string {
  return PLATFORM_LABELS.get(os ?? "") ?? "Windows x64";
}

/**
 * The line under the product's name.
 *
 * @example versionLine("macos") // "v1.0.0 · macOS · Единый AI-пульт и встроенная IDE"
 */
export function versionLine(os: string | undefined): string {
  return `v1.0.0 · ${platformLabel(os)} · Единый AI-пульт и встроенная IDE`;
}

export const ABOUT_TEXT = {
  product: "Zelvorant Studio",
  tagline: "Облачные флагманы и локальные модели Ollama в одном приложении.",
  linksCaption: "Ссылки и сообщество",
} as const;
