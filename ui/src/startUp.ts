// What a window's page does once it is on screen: hand the stored settings to
// MainContext and let the window's language follow what MainContext publishes.
import { ctx } from "./bridge/ctx";
import type { MainContextStore } from "./bridge/store";
import { applyLanguage } from "./i18n";

export const settingsStorageKey = "settings";

let started: Promise<void> = Promise.resolve();

/**
 * Settles once MainContext has answered the window's start-up, whether it
 * succeeded or not, so that a page whose first action depends on the stored
 * settings (the player window's first play) can wait for them.
 */
export function windowStarted(): Promise<void> {
  return started;
}

export function startWindow(store: MainContextStore, storage: Storage): void {
  store.subscribe("language", () => applyLanguage(store.get("language")));
  applyLanguage(store.get("language"));
  const settingsText = storage.getItem(settingsStorageKey) ?? "";
  started = ctx.startUp(settingsText).then(
    () => {},
    (error) => console.error("start-up failed", error),
  );
}
