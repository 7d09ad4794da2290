import "@fontsource/inter/400.css";
import "@fontsource/inter/500.css";
import "@fontsource/inter/600.css";
import "@fontsource/jetbrains-mono/400.css";
import "./styles.css";

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

import { createInstallerApi } from "./bridge/installerApi";
import { getNativeBridge } from "./bridge/nativeBridge";
import { guardPage } from "./wizard/keys";
import { Wizard } from "./wizard/Wizard";

const root = document.getElementById("root");
if (root === null) throw new Error("the page has no #root element");

guardPage(window);
const api = createInstallerApi(getNativeBridge());

createRoot(root).render(
  <StrictMode>
    <Wizard api={api} />
  </StrictMode>,
);
