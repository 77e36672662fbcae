// React access to the mirrored MainContext: one store per window, read field
// by field with useSyncExternalStore.
import { createContext, useContext, useSyncExternalStore, type ReactNode } from "react";
import { channel } from "./channel";
import { ctx } from "./ctx";
import { MainContextStore, notifyAtOnce, type NotifyScheduler } from "./store";
import type { FieldName, Patch, PublishedState } from "./types";

/** Calls `then` once, on the next frame, or after 100 ms in a hidden window, which draws no frames. */
function afterFrame(then: () => void): void {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    then();
  };
  requestAnimationFrame(once);
  setTimeout(once, 100);
}

/**
 * Pages hear of a patch at once, but of at most one patch a frame: the
 * patches that arrive after it within the same frame are told together on
 * the next one. A check run publishes a patch per batch, hundreds a second
 * against fast servers, and redrawing the detail page after each one left
 * the page no time for the user's clicks. A lone patch, such as the answer
 * to a click, still redraws without waiting.
 */
export function throttleToFrames(): NotifyScheduler {
  let waiting = false;
  let pending: (() => void) | null = null;
  const frameEnded = () => {
    waiting = false;
    const flush = pending;
    pending = null;
    if (flush) run(flush);
  };
  const run = (flush: () => void) => {
    flush();
    waiting = true;
    afterFrame(frameEnded);
  };
  return (flush) => {
    if (waiting) pending = flush;
    else run(flush);
  };
}

/** Creates a store bound to the window's channel and starts listening to its patches. */
export function connectStore(scheduleNotify: NotifyScheduler = notifyAtOnce): MainContextStore {
  const store = new MainContextStore(() => ctx.snapshot(), scheduleNotify, () =>
    ctx.moreRows().catch((error) => console.error("asking for more rows failed", error)),
  );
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
