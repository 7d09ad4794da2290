import { DEFAULT_GATEWAY_URL } from "../../gateway/gatewayUrl";
import { textGroup } from "../../i18n";
import { siteDomain } from "../account/siteAddress";

const ABOUT = textGroup("about");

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
    get label() {
      return ABOUT.website;
    },
    handle: siteDomain(DEFAULT_GATEWAY_URL),
    get description() {
      return ABOUT.websiteDesc;
    },
    url: DEFAULT_GATEWAY_URL,
  },
  {
    id: "tg-channel",
    get label() {
      return ABOUT.channel;
    },
    handle: TELEGRAM_CHANNEL,
    get description() {
      return ABOUT.channelDesc;
    },
    url: `https://${TELEGRAM_CHANNEL}`,
  },
  {
    id: "tg-chat",
    get label() {
      return ABOUT.chat;
    },
    handle: TELEGRAM_CHAT,
    get description() {
      return ABOUT.chatDesc;
    },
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
  return `v1.0.0 · ${platformLabel(os)} · ${ABOUT.versionTail}`;
}

export const ABOUT_TEXT = {
  product: "Zelvorant Studio",
  get tagline() {
    return ABOUT.tagline;
  },
  get linksCaption() {
    return ABOUT.linksCaption;
  },
};
