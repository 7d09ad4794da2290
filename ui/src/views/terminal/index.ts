export { BottomPanel } from "./BottomPanel";
export { TerminalView } from "./TerminalView";
