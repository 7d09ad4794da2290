export * from "./commands";
export * from "./events";
export * from "./fallbacks";
export * from "./invoke";
export * from "./projectEvents";
export { isNativeShell, type NativeBridge, type WindowOperation } from "./nativeBridge";
export * from "./site";
export type * from "./types";
export * from "./windowServices";
