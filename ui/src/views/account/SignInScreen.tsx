import { useEffect, useRef, useState, type FormEvent, type ReactElement } from "react";

import {
  cancelBrowserAuth,
  startBrowserAuth,
  type AuthSessionInfo,
  type BrowserAuthMode,
  type SystemInfo,
} from "../../bridge";
import type { Theme } from "../../theme";
import { HandledStateGuard, watchBrowserSignIn } from "./browserSignIn";
import { errorText } from "./errorText";
import { KeyCapLogo, type LogoMood } from "./KeyCapLogo";
import { EntryCard, SuccessCard, WaitingCard } from "./SignInCards";
import { SignInBackground } from "./SignInBackground";
import { SignInHeader } from "./SignInHeader";
import {
  canSubmit,
  EMPTY_FIELDS,
  submitSignIn,
  type SignInFields,
  type SignInTab,
} from "./signInForm";
import { DEFAULT_GREETING_NAME, SCREEN_NAMES, SCREEN_TEXT } from "./signInScreenTexts";
import { signInSiteUrl } from "./siteAddress";
import "./signIn.css";

/** The pause between the success card and handing the token to the shell. */
export const HAND_OVER_DELAY_MS = 420;

export type CompleteSignIn = (token: string, name?: string) => unknown;

export interface SignInScreenProps {
  gatewayUrl: string;
  gatewayOnline: boolean;
  systemInfo: SystemInfo | null;
  theme: Theme;
  onToggleTheme: () => void;
  completeSignIn: CompleteSignIn;
  /** Opens the shell without an account, with local models only. */
  continueWithoutAccount?: () => void;
}

interface Waiting {
  mode: BrowserAuthMode;
  session: AuthSessionInfo;
}

/**
 * The full-window sign-in: the browser sign-in first, and folded below it
 * sign-in by password, registration and pairing code.
 */
export function SignInScreen(props: SignInScreenProps): ReactElement {
  const { gatewayUrl, systemInfo } = props;
  const siteUrl = signInSiteUrl(gatewayUrl);

  const [waiting, setWaiting] = useState<Waiting | null>(null);
  const [successName, setSuccessName] = useState<string | null>(null);
  const [unfolded, setUnfolded] = useState(false);
  const [tab, setTab] = useState<SignInTab>("login");
  const [fields, setFields] = useState<SignInFields>(EMPTY_FIELDS);
  const [showPassword, setShowPassword] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const guard = useRef(new HandledStateGuard());
  const handOver = useRef<ReturnType<typeof setTimeout> | null>(null);
  const completeSignIn = useRef(props.completeSignIn);
  completeSignIn.current = props.completeSignIn;

  const finish = (token: string, name: string | undefined) => {
    guard.current.end();
    setSuccessName(name || DEFAULT_GREETING_NAME);
    setWaiting(null);
    setError(null);
    if (handOver.current !== null) clearTimeout(handOver.current);
    handOver.current = setTimeout(() => {
      handOver.current = null;
      completeSignIn.current(token, name || undefined);
    }, HAND_OVER_DELAY_MS);
  };
  // The watcher outlives renders; it must reach the latest finish.
  const finishRef = useRef(finish);
  finishRef.current = finish;

  const waitingState = waiting?.session.state ?? null;
  useEffect(() => {
    if (waitingState === null) return;
    return watchBrowserSignIn(waitingState, (result) => {
      if (guard.current.accept(result)) finishRef.current(result.token, result.name || undefined);
    });
  }, [waitingState]);

  useEffect(() => {
    const currentGuard = guard.current;
    return () => {
      currentGuard.end();
      if (handOver.current !== null) clearTimeout(handOver.current);
      // Leaving the screen abandons any browser sign-in still running.
      void cancelBrowserAuth();
    };
  }, []);

  const startBrowser = async (mode: BrowserAuthMode) => {
    setError(null);
    setBusy(true);
    try {
      const session = await startBrowserAuth(mode, siteUrl);
      if (session !== null) {
        guard.current.begin(session.state);
        setWaiting({ mode, session });
      }
    } catch (failure) {
      setError(errorText(failure, SCREEN_TEXT.browserStartFailed));
    } finally {
      setBusy(false);
    }
  };

  const cancel = async () => {
    // A result that arrives from here on belongs to an abandoned sign-in.
    guard.current.end();
    await cancelBrowserAuth();
    setWaiting(null);
  };

  const submit = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (!canSubmit("screen", tab, fields)) {
      event.currentTarget.reportValidity();
      return;
    }
    setError(null);
    setBusy(true);
    try {
      const result = await submitSignIn("screen", tab, fields, gatewayUrl, systemInfo);
      finish(result.token, result.user.name || undefined);
    } catch (failure) {
      setError(errorText(failure, SCREEN_TEXT.signInFailed));
    } finally {
      setBusy(false);
    }
  };

  const mood: LogoMood = successName !== null ? "success" : waiting !== null ? "waiting" : "idle";
  const subtitle =
    successName !== null
      ? SCREEN_TEXT.welcome + successName
      : waiting !== null
        ? SCREEN_TEXT.waitingSubtitle
        : SCREEN_TEXT.entrySubtitle;

  return (
    <div className="zv-signin" data-testid="signin-screen">
      <SignInBackground />
      <SignInHeader
        gatewayOnline={props.gatewayOnline}
        theme={props.theme}
        onToggleTheme={props.onToggleTheme}
      />
      <main className="zv-signin__main">
        <div className="zv-signin__column">
          <KeyCapLogo mood={mood} size={72} />
          <h1 className="zv-signin__heading">{SCREEN_NAMES.productName}</h1>
          <p className="zv-signin__subtitle" data-testid="signin-subtitle">
            {subtitle}
            {successName === null && <span className="zv-caret" aria-hidden="true" />}
          </p>
          {successName !== null ? (
            <SuccessCard />
          ) : waiting !== null ? (
            <WaitingCard
              mode={waiting.mode}
              session={waiting.session}
              siteUrl={siteUrl}
              onCancel={() => void cancel()}
            />
          ) : (
            <EntryCard
              busy={busy}
              error={error}
              unfolded={unfolded}
              onBrowserStart={(mode) => void startBrowser(mode)}
              onToggleFold={() => {
                setUnfolded((value) => !value);
                setError(null);
              }}
              form={{
                tab,
                fields,
                showPassword,
                busy,
                error,
                siteUrl,
                onTab: (next) => {
                  setTab(next);
                  setError(null);
                },
                onField: (field, value) => {
                  setFields((current) => ({ ...current, [field]: value }));
                },
                onToggleShowPassword: () => {
                  setShowPassword((value) => !value);
                },
                onSubmit: (event) => void submit(event),
              }}
            />
          )}
          {successName === null && waiting === null && props.continueWithoutAccount && (
            <button
              type="button"
              className="zv-signin__local"
              data-testid="signin-continue-local"
              onClick={props.continueWithoutAccount}
            >
              {SCREEN_TEXT.continueLocal}
            </button>
          )}
        </div>
      </main>
    </div>
  );
}
