import type { CSSProperties, ReactElement } from "react";

import { Grain } from "../../theme";
import { backgroundTiles } from "./backgroundTiles";

const TILES = backgroundTiles();

/** The sign-in screen's backdrop: grain, an accent glow behind the logo and the breathing tile grid. */
export function SignInBackground(): ReactElement {
  return (
    <div className="zv-signin-bg" aria-hidden="true">
      <div className="zv-signin-bg__grid">
        {TILES.map((tile) => (
          <div
            key={tile.index}
            className="zv-signin-bg__tile"
            style={
              {
                "--zv-breath": `${tile.breathSeconds}s`,
                "--zv-breath-delay": `${-(tile.index % 9) * 0.37}s`,
              } as CSSProperties
            }
          >
            {tile.dot && <span className="zv-signin-bg__dot" />}
          </div>
        ))}
      </div>
      <div className="zv-signin-bg__glow" />
      <Grain />
    </div>
  );
}
