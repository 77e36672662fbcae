import { describe, expect, it } from "vitest";
import { setChannel } from "./bridge/channel";
import { MainContextStore } from "./bridge/store";
import { translator } from "./i18n";
import { startWindow } from "./startUp";
import { FakeChannel } from "./test/fakeChannel";

describe("start-up", () => {
  it.each([
    { stored: null, sent: "" },
    { stored: '{"language":"zh"}', sent: '{"language":"zh"}' },
  ])("hands the stored settings text $stored to MainContext", ({ stored, sent }) => {
    const fake = new FakeChannel();
    setChannel(fake);
    if (stored !== null) window.localStorage.setItem("settings", stored);
    startWindow(new MainContextStore(async () => ({ version: 1 })), window.localStorage);
    expect(fake.callsOf("ctx.startUp").map((call) => call.args)).toEqual([{ settingsText: sent }]);
  });

  it("follows the language MainContext publishes", async () => {
    setChannel(new FakeChannel());
    const store = new MainContextStore(async () => ({ version: 1, fields: { language: "en" } }));
    startWindow(store, window.localStorage);
    await store.resync();
    store.receive({ version: 2, fields: { language: "zh" } });
    await Promise.resolve();
    expect(translator.language).toBe("zh");
    expect(translator.t("系统设置")).toBe("系统设置");
  });
});
