export { DeckView } from "./DeckView";
