import type { ReactNode } from "react";

import type { Language } from "../../i18n/texts";

/** A language's small flag, drawn inline (20 × 14 units). */
export function Flag({ language }: { readonly language: Language }) {
  return (
    <svg className="flag" width="20" height="14" viewBox="0 0 20 14" aria-hidden="true">
      {FLAGS[language]}
    </svg>
  );
}

const FLAGS: Record<Language, ReactNode> = {
  ru: (
    <>
      <rect width="20" height="14" fill="#FFFFFF" />
      <rect y="4.67" width="20" height="4.67" fill="#0039A6" />
      <rect y="9.33" width="20" height="4.67" fill="#D52B1E" />
    </>
  ),
  en: (
    <>
      <rect width="20" height="14" fill="#012169" />
      <path d="M0 0L20 14M20 0L0 14" stroke="#FFFFFF" strokeWidth="2.8" />
      <path d="M0 0L20 14M20 0L0 14" stroke="#C8102E" strokeWidth="1.2" />
      <path d="M10 0V14M0 7H20" stroke="#FFFFFF" strokeWidth="4" />
      <path d="M10 0V14M0 7H20" stroke="#C8102E" strokeWidth="2.2" />
    </>
  ),
  de: (
    <>
      <rect width="20" height="4.67" fill="#000000" />
      <rect y="4.67" width="20" height="4.67" fill="#DD0000" />
      <rect y="9.33" width="20" height="4.67" fill="#FFCE00" />
    </>
  ),
  es: (
    <>
      <rect width="20" height="14" fill="#AA151B" />
      <rect y="3.5" width="20" height="7" fill="#F1BF00" />
    </>
  ),
  zh: (
    <>
      <rect width="20" height="14" fill="#DE2910" />
      <path d="M4 2l.7 2.1h2.2L5.1 5.4l.7 2.1L4 6.2 2.2 7.5l.7-2.1L1.1 4.1h2.2z" fill="#FFDE00" />
      <circle cx="8" cy="1.8" r="0.6" fill="#FFDE00" />
      <circle cx="9.4" cy="3.4" r="0.6" fill="#FFDE00" />
      <circle cx="9.4" cy="5.6" r="0.6" fill="#FFDE00" />
      <circle cx="8" cy="7.2" r="0.6" fill="#FFDE00" />
    </>
  ),
};
