import { getSystemInfo, localBootstrap, type BootstrapSnapshot } from "../../bridge";
import { DEFAULT_GATEWAY_URL } from "../../gateway/gatewayUrl";
import { adoptSystemLocale } from "../../i18n";
import { modelsFromCache } from "../../models/managedModels";
import { MODEL_SERVERS_KEY } from "../../models/modelServers";
import { parseTheme } from "../../theme/theme";
import { entryFromRecord } from "../projectEntry";
import { readBrowserPreference } from "../preferences";
import { newSession, sessionFromRecord } from "../sessions";
import { ATTACHMENT_BUDGET_KEY, contextSettingsFrom, REPOSITORY_MAP_KEY } from "./attachments";
import { accountFromCache, CACHED_ACCOUNT_KEY, LOCAL_MODE_KEY } from "./gateway";
import { nextSessionsAfter } from "./sessionPages";
import { historiesFromKv } from "../terminalHistory";
import { settled, type Alive, type Patch, type StoreAccess } from "./storeAccess";

/** The boot shows the splash screen at least this long. */
export const BOOT_MINIMUM_MS = 920;
/** How many remembered projects the boot summarises afresh. */
export const BOOT_SUMMARY_COUNT = 6;

export type BootAccess = Pick<StoreAccess, "set" | "now"> & {
  /** Resolves after the given time; the boot's minimum duration waits on it. */
  wait: (ms: number) => Promise<void>;
  refreshGateway: (url: string, token: string | null, alive: Alive) => Promise<void>;
  refreshOllamaState: () => Promise<unknown>;
  refreshSummary: (path: string, alive: Alive) => Promise<void>;
  /** Takes the stored model servers (the preference's text) and asks them for their models. */
  loadModelServers?: (stored: string | null | undefined) => void;
};

/** Where the gateway is and who is signed in, as the boot found them. */
interface Connection {
  gatewayUrl: string;
  token: string | null;
}

function blankToNull(token: string | null | undefined): string | null {
  const trimmed = token?.trim() ?? "";
  return trimmed === "" ? null : trimmed;
}

/**
 * Loads what the core remembers (or, outside the native shell, the browser's
 * preferences), asks the gateway and the local runtime, and ends the splash no
 * sooner than its minimum. Nothing is written once the interface is down.
 */
export async function boot(access: BootAccess, alive: Alive): Promise<void> {
  // Marks for measuring how soon after the minimum the shell is ready.
  performance.mark("zv-boot-start");
  const minimum = access.wait(BOOT_MINIMUM_MS);
  const [systemInfo, snapshot] = await Promise.all([
    settled(getSystemInfo()),
    settled(localBootstrap()),
  ]);
  if (!alive()) return;
  // Until the user picks a language, the interface speaks the system's.
  adoptSystemLocale(systemInfo?.locale);
  const { gatewayUrl, token } = snapshot
    ? applySnapshot(access, snapshot, alive)
    : applyBrowserPreferences(access);
  access.set({ systemInfo, gatewayUrl, token });
  access.loadModelServers?.(
    snapshot ? snapshot.kv[MODEL_SERVERS_KEY] : readBrowserPreference(MODEL_SERVERS_KEY),
  );
  access.refreshOllamaState().catch(() => undefined);
  await Promise.all([
    minimum,
    access.refreshGateway(gatewayUrl, token, alive).catch(() => undefined),
  ]);
  if (!alive()) return;
  access.set({ booting: false });
  performance.mark("zv-boot-end");
}

function applySnapshot(access: BootAccess, snapshot: BootstrapSnapshot, alive: Alive): Connection {
  const kv = snapshot.kv;
  const patch: Patch = {};
  const theme = parseTheme(kv["theme"]);
  if (theme) patch.theme = theme;
  const cached = kv["cached_models"];
  if (cached) {
    const models = modelsFromCache(cached);
    if (models) patch.baseModels = models;
  }
  const now = access.now();
  const projects = snapshot.projects.map((record) => entryFromRecord(record, now));
  const active = projects[0] ?? null;
  const fresh = newSession(active, now);
  const token = blankToNull(kv["auth_token"]);
  // Until the gateway answers, a held token shows the account as last seen.
  const account = token ? accountFromCache(kv[CACHED_ACCOUNT_KEY]) : null;
  if (account) {
    patch.account = account;
    patch.accountStale = true;
  }
  if (kv[LOCAL_MODE_KEY] === "1") patch.localMode = true;
  Object.assign(patch, contextSettingsFrom(kv));
  patch.projects = projects;
  patch.activeProject = active;
  patch.sessions = [fresh, ...snapshot.sessions.map(sessionFromRecord)];
  patch.sessionsNext = nextSessionsAfter(snapshot.sessions);
  patch.activeSessionId = fresh.id;
  patch.terminalHistories = historiesFromKv(kv);
  access.set(patch);
  for (const project of projects.slice(0, BOOT_SUMMARY_COUNT)) {
    void access.refreshSummary(project.path, alive);
  }
  return {
    gatewayUrl: kv["gateway_url"] ? kv["gateway_url"] : DEFAULT_GATEWAY_URL,
    token,
  };
}

function applyBrowserPreferences(access: BootAccess): Connection {
  if (readBrowserPreference("theme") === "light") access.set({ theme: "light" });
  if (readBrowserPreference(LOCAL_MODE_KEY) === "1") access.set({ localMode: true });
  access.set(
    contextSettingsFrom({
      [ATTACHMENT_BUDGET_KEY]: readBrowserPreference(ATTACHMENT_BUDGET_KEY),
      [REPOSITORY_MAP_KEY]: readBrowserPreference(REPOSITORY_MAP_KEY),
    }),
  );
  const url = readBrowserPreference("gateway_url");
  return {
    gatewayUrl: url ? url : DEFAULT_GATEWAY_URL,
    token: blankToNull(readBrowserPreference("auth_token")),
  };
}
