// What a window's page does once it is on screen: hand the stored settings to
// MainContext and let the window's language follow what MainContext publishes.
import { ctx } from "./bridge/ctx";
import type { MainContextStore } from "./bridge/store";
import { applyLanguage } from "./i18n";

export const settingsStorageKey = "settings";

let markStarted: () => void = () => {};

/**
 * Settles once MainContext has answered the start-up, whether it succeeded or
 * not, so that a page whose first action depends on the stored settings (the
 * player window's first play) can wait for them.
 */
export const windowStarted = new Promise<void>((resolve) => {
  markStarted = resolve;
});

export function startWindow(store: MainContextStore, storage: Storage): void {
  store.subscribe("language", () => applyLanguage(store.get("language")));
  applyLanguage(store.get("language"));
  const settingsText = storage.getItem(settingsStorageKey) ?? "";
  ctx
    .startUp(settingsText)
    .catch((error) => console.error("start-up failed", error))
    .finally(markStarted);
}
