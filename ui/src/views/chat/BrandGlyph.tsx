import type { ReactElement, ReactNode } from "react";

const RED = "#E85D3F";

/** The drawings of the model brands on a 16 × 16 grid. */
const DRAWINGS: Record<string, ReactNode> = {
  router: (
    <g fill="none" stroke="currentColor" strokeWidth="1.2" opacity="0.85">
      <ellipse cx="8" cy="8" rx="6.5" ry="2.6" transform="rotate(45 8 8)" />
      <ellipse cx="8" cy="8" rx="6.5" ry="2.6" transform="rotate(-45 8 8)" />
      <circle cx="8" cy="8" r="1.9" fill={RED} stroke="none" />
    </g>
  ),
  anthropic: (
    <g stroke="#D97757" strokeWidth="1.7" strokeLinecap="round">
      <path d="M8 1.5v13M1.5 8h13M3.4 3.4l9.2 9.2M12.6 3.4l-9.2 9.2" />
    </g>
  ),
  openai: (
    <g fill="none" stroke="#10A37F" strokeWidth="1.3" strokeLinejoin="round">
      <path d="M8 1.8 13.4 4.9v6.2L8 14.2 2.6 11.1V4.9Z" />
      <circle cx="8" cy="8" r="2.4" />
    </g>
  ),
  google: (
    <path
      d="M8 1c.6 3.6 3.4 6.4 7 7-3.6.6-6.4 3.4-7 7-.6-3.6-3.4-6.4-7-7 3.6-.6 6.4-3.4 7-7Z"
      fill="#5E9CFF"
    />
  ),
  xai: (
    <g>
      <path
        d="M3 3l10 10M13 3 3 13"
        stroke="currentColor"
        strokeWidth="1.6"
        strokeLinecap="round"
      />
      <circle cx="12.6" cy="3.4" r="1.6" fill={RED} />
    </g>
  ),
  deepseek: (
    <path
      d="M1.8 8.6c0-2.6 2.3-4.4 5.4-4.4 2.9 0 4.6 1.4 5.4 3.2.5-.9 1.4-1.5 2.3-1.6-.3 1.2-.3 2.3.1 3.4-1 .1-1.9-.4-2.4-1.2-.6 2.3-2.7 3.8-5.5 3.8-3.2 0-5.3-1.3-5.3-3.2Z"
      fill="none"
      stroke="#4D88FF"
      strokeWidth="1.3"
      strokeLinejoin="round"
    />
  ),
  zhipu: (
    <g fill="none" stroke="#7E8BFF" strokeWidth="1.3" strokeLinejoin="round" strokeLinecap="round">
      <rect x="1.8" y="1.8" width="12.4" height="12.4" rx="3.2" />
      <path d="M5.3 5.4h5.4L5.3 10.6h5.4" />
    </g>
  ),
  moonshot: <path d="M10.8 1.9A6.3 6.3 0 1 0 14.1 10 5.1 5.1 0 0 1 10.8 1.9Z" fill="#C09BFF" />,
  tencent: (
    <g fill="none" stroke="#34C6B4" strokeWidth="1.6" strokeLinecap="round">
      <path d="M2.2 10.4A5.5 5.5 0 0 1 11.3 4" />
      <path d="M13.8 5.6A5.5 5.5 0 0 1 4.7 12" />
    </g>
  ),
  local: (
    <g>
      <rect
        x="1.6"
        y="2.4"
        width="12.8"
        height="8.6"
        rx="1.6"
        fill="none"
        stroke="#A7A096"
        strokeWidth="1.3"
      />
      <path d="M5.5 13.8h5" stroke="#A7A096" strokeWidth="1.3" strokeLinecap="round" />
      <circle cx="6.2" cy="6.7" r="1.1" fill={RED} />
      <circle cx="9.8" cy="6.7" r="1.1" fill={RED} />
    </g>
  ),
};

/** The glyph of a model's brand; an unknown key draws the local monitor. */
export function BrandGlyph({ brand, size = 16 }: { brand: string; size?: number }): ReactElement {
  return (
    <svg
      className="zv-brand"
      data-brand={brand in DRAWINGS ? brand : "local"}
      width={size}
      height={size}
      viewBox="0 0 16 16"
      aria-hidden="true"
    >
      {DRAWINGS[brand] ?? DRAWINGS.local}
    </svg>
  );
}
