export { IdeView, type IdeViewProps } from "./IdeView";
export { QuickOpenHost } from "./QuickOpen";
