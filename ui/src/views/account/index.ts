export { SignInScreen, type CompleteSignIn, type SignInScreenProps } from "./SignInScreen";
export { SignInDialog, type SignInDialogProps } from "./SignInDialog";
export { dialogPairingIdentity, screenPairingIdentity } from "./deviceIdentity";
export { KeyCapLogo } from "./KeyCapLogo";
