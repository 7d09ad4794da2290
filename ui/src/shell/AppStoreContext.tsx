import { createContext, useContext, useSyncExternalStore, type ReactNode } from "react";

import type { AppState } from "./appState";
import type { AppStore } from "./appStore";

const StoreContext = createContext<AppStore | null>(null);

export function AppStoreProvider({ store, children }: { store: AppStore; children: ReactNode }) {
  return <StoreContext.Provider value={store}>{children}</StoreContext.Provider>;
}

/** The application store, for its operations. */
export function useAppStore(): AppStore {
  const store = useContext(StoreContext);
  if (store === null) throw new Error("useAppStore is used outside AppStoreProvider");
  return store;
}

/** One value of the application state; the view re-renders when it changes. */
export function useAppState<T>(select: (state: AppState) => T): T {
  const store = useAppStore();
  return useSyncExternalStore(store.subscribe, () => select(store.getState()));
}
