import type { ReactElement } from "react";

import { CircleAlert } from "lucide-react";

/** The one line that tells why the last attempt failed. */
export function ErrorBox({ text }: { text: string }): ReactElement {
  return (
    <div className="zv-error-box" role="alert" data-testid="signin-error">
      <CircleAlert size={15} aria-hidden="true" />
      <span>{text}</span>
    </div>
  );
}
