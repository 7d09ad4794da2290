export { IdeView, type IdeViewProps } from "./IdeView";
