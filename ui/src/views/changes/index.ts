export { ChangesDialog, ChangesDialogHost } from "./ChangesDialog";
export { ChangesList } from "./ChangesList";
