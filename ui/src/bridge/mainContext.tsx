// React access to the mirrored MainContext: one store per window, read field
// by field with useSyncExternalStore.
import { createContext, useContext, useSyncExternalStore, type ReactNode } from "react";
import { channel } from "./channel";
import { ctx } from "./ctx";
import { MainContextStore } from "./store";
import type { FieldName, Patch, PublishedState } from "./types";

/** Creates a store bound to the window's channel and starts listening to its patches. */
export function connectStore(): MainContextStore {
  const store = new MainContextStore(() => ctx.snapshot());
  channel().on("patch", (data) => store.receive(data as Patch));
  void store.resync();
  return store;
}

const StoreContext = createContext<MainContextStore | null>(null);

export function MainContextProvider({ store, children }: { store: MainContextStore; children: ReactNode }) {
  return <StoreContext.Provider value={store}>{children}</StoreContext.Provider>;
}

export function useMainContextStore(): MainContextStore {
  const store = useContext(StoreContext);
  if (!store) throw new Error("useMainContextStore outside MainContextProvider");
  return store;
}

/** One published field; the component redraws only when that field changes. */
export function useCtx<K extends FieldName>(name: K): PublishedState[K] {
  const store = useMainContextStore();
  return useSyncExternalStore(
    (listener) => store.subscribe(name, listener),
    () => store.get(name),
  );
}
