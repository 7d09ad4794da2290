import "./fonts";
import "./typefaces.css";
import "./palettes.css";
import "./grain.css";

export { Grain } from "./Grain";
export { applyPaintMode, applyTheme, parseTheme, type Theme } from "./theme";
