import { useId, type ReactElement } from "react";

import type { Locale } from "./locales";

/** Points of a five-pointed star with its centre, outer radius and turn (radians). */
function starPoints(cx: number, cy: number, r: number, turn = 0): string {
  const points: string[] = [];
  for (let i = 0; i < 10; i++) {
    const radius = i % 2 === 0 ? r : r * 0.382;
    const angle = turn - Math.PI / 2 + (i * Math.PI) / 5;
    points.push(
      `${(cx + radius * Math.cos(angle)).toFixed(3)},${(cy + radius * Math.sin(angle)).toFixed(3)}`,
    );
  }
  return points.join(" ");
}

function Stripes({ colors }: { colors: readonly string[] }) {
  const height = 14 / colors.length;
  return (
    <>
      {colors.map((color, index) => (
        <rect
          key={color + String(index)}
          x="0"
          y={index * height}
          width="20"
          height={height}
          fill={color}
        />
      ))}
    </>
  );
}

function UnitedKingdom() {
  const id = useId();
  const field = `${id}-field`;
  const diagonals = `${id}-diagonals`;
  return (
    <svg viewBox="0 0 60 30" width="20" height="14" preserveAspectRatio="none">
      <clipPath id={field}>
        <path d="M0,0 v30 h60 v-30 z" />
      </clipPath>
      <clipPath id={diagonals}>
        <path d="M30,15 h30 v15 z v15 h-30 z h-30 v-15 z v-15 h30 z" />
      </clipPath>
      <g clipPath={`url(#${field})`}>
        <path d="M0,0 v30 h60 v-30 z" fill="#012169" />
        <path d="M0,0 L60,30 M60,0 L0,30" stroke="#fff" strokeWidth="6" />
        <path
          d="M0,0 L60,30 M60,0 L0,30"
          clipPath={`url(#${diagonals})`}
          stroke="#C8102E"
          strokeWidth="4"
        />
        <path d="M30,0 v30 M0,15 h60" stroke="#fff" strokeWidth="10" />
        <path d="M30,0 v30 M0,15 h60" stroke="#C8102E" strokeWidth="6" />
      </g>
    </svg>
  );
}

function China() {
  const small: [number, number][] = [
    [10, 2],
    [12, 4],
    [12, 7],
    [10, 9],
  ];
  return (
    <svg viewBox="0 0 30 20" width="20" height="14" preserveAspectRatio="none">
      <rect width="30" height="20" fill="#EE1C25" />
      <polygon points={starPoints(5, 5, 3)} fill="#FFFF00" />
      {small.map(([x, y]) => (
        <polygon
          key={`${x}-${y}`}
          points={starPoints(x, y, 1, Math.atan2(5 - y, 5 - x) + Math.PI / 2)}
          fill="#FFFF00"
        />
      ))}
    </svg>
  );
}

/** A 20 × 14 drawing of the flag that stands for a language. */
export function Flag({ locale }: { locale: Locale }): ReactElement {
  let drawing: ReactElement;
  switch (locale) {
    case "ru":
      drawing = (
        <svg viewBox="0 0 20 14" width="20" height="14">
          <Stripes colors={["#FFFFFF", "#0039A6", "#D52B1E"]} />
        </svg>
      );
      break;
    case "en":
      drawing = <UnitedKingdom />;
      break;
    case "de":
      drawing = (
        <svg viewBox="0 0 20 14" width="20" height="14">
          <Stripes colors={["#000000", "#DD0000", "#FFCE00"]} />
        </svg>
      );
      break;
    case "es":
      drawing = (
        <svg viewBox="0 0 20 14" width="20" height="14">
          <rect width="20" height="14" fill="#AA151B" />
          <rect y="3.5" width="20" height="7" fill="#F1BF00" />
        </svg>
      );
      break;
    case "zh":
      drawing = <China />;
      break;
  }
  return (
    <span className="zv-flag" data-flag={locale} aria-hidden="true">
      {drawing}
    </span>
  );
}
