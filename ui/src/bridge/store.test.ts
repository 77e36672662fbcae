import { describe, expect, it, vi } from "vitest";
import { MainContextStore, type NotifyScheduler } from "./store";
import type { M3uRow, Patch } from "./types";

function row(index: number, name = "ch" + index, status: 0 | 1 | 2 = 0): M3uRow {
  return {
    index,
    url: "http://127.0.0.1/" + index + ".m3u8",
    groupTitle: "",
    tvgLogo: "",
    name,
    status,
    checked: false,
    video: null,
    audio: null,
  };
}

/** A store whose snapshots come from `snapshots` in turn, with the number of snapshots asked for. */
function storeWith(...snapshots: Patch[]) {
  const fetchSnapshot = vi.fn(async () => {
    const next = snapshots.shift();
    if (!next) throw new Error("no snapshot left");
    return next;
  });
  return { store: new MainContextStore(fetchSnapshot), fetchSnapshot };
}

const names = (store: MainContextStore) => store.get("showM3uBody").map((r) => r.index + ":" + r.name);

describe("MainContextStore", () => {
  it("starts with MainContext's initial values", () => {
    const { store } = storeWith();
    expect(store.get("nowMod")).toBe(0);
    expect(store.get("language")).toBe("en");
    expect(store.get("headerHeight")).toBe(145);
    expect(store.get("settings").httpRequestTimeout).toBe(8000);
    expect(store.get("languageList").map((l) => l.code)).toEqual(["en", "zh"]);
    expect(store.currentVersion()).toBeNull();
  });

  it("applies patches in version order after the snapshot", async () => {
    const { store } = storeWith({ version: 4, fields: { nowMod: 0 }, showM3uBody: { replace: [row(1), row(2)] } });
    await store.resync();
    store.receive({ version: 5, fields: { nowMod: 1 } });
    store.receive({ version: 6, fields: { hasCheckedCount: 2 } });
    expect(store.get("nowMod")).toBe(1);
    expect(store.get("hasCheckedCount")).toBe(2);
    expect(store.currentVersion()).toBe(6);
  });

  it("drops a patch that is not newer than the mirror", async () => {
    const { store, fetchSnapshot } = storeWith({ version: 4, fields: { hasCheckedCount: 7 } });
    await store.resync();
    store.receive({ version: 4, fields: { hasCheckedCount: 1 } });
    store.receive({ version: 2, fields: { hasCheckedCount: 1 } });
    expect(store.get("hasCheckedCount")).toBe(7);
    expect(fetchSnapshot).toHaveBeenCalledTimes(1);
  });

  it("takes a new snapshot on a version gap and then applies the patches that follow it", async () => {
    const { store, fetchSnapshot } = storeWith(
      { version: 1, fields: { hasCheckedCount: 0 }, showM3uBody: { replace: [row(1)] } },
      { version: 3, fields: { hasCheckedCount: 3 }, showM3uBody: { replace: [row(1), row(2, "two")] } },
    );
    await store.resync();
    store.receive({ version: 3, fields: { hasCheckedCount: 99 } }); // version 2 was lost
    store.receive({ version: 4, fields: { handleMod: 1 } });
    await store.resync();
    expect(fetchSnapshot).toHaveBeenCalledTimes(2);
    // The gap's own patch is older than the new snapshot and is dropped; the next one applies.
    expect(store.get("hasCheckedCount")).toBe(3);
    expect(store.get("handleMod")).toBe(1);
    expect(names(store)).toEqual(["1:ch1", "2:two"]);
    expect(store.currentVersion()).toBe(4);
  });

  it("holds patches that arrive before the first snapshot and applies the newer ones", async () => {
    let answer: (patch: Patch) => void = () => {};
    const store = new MainContextStore(() => new Promise<Patch>((resolve) => (answer = resolve)));
    const started = store.resync();
    store.receive({ version: 3, fields: { nowMod: 1 } });
    store.receive({ version: 2, fields: { nowPlatform: "Linux" } });
    answer({ version: 1, fields: { nowMod: 0, nowPlatform: "" } });
    await started;
    expect(store.get("nowMod")).toBe(1);
    expect(store.get("nowPlatform")).toBe("Linux");
    expect(store.currentVersion()).toBe(3);
  });

  it("keeps its mirror when a snapshot fails and asks again on the next patch", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { store, fetchSnapshot } = storeWith();
    await store.resync();
    expect(store.get("nowMod")).toBe(0);
    store.receive({ version: 1, fields: { nowMod: 1 } });
    expect(fetchSnapshot).toHaveBeenCalledTimes(2);
    await store.resync(); // waits for the snapshot the patch asked for
    expect(fetchSnapshot).toHaveBeenCalledTimes(2);
    expect(store.get("nowMod")).toBe(0);
    expect(store.currentVersion()).toBeNull();
    error.mockRestore();
  });

  it.each([
    { change: { update: [row(3, "three", 1)] }, expected: ["1:ch1", "3:three", "5:ch5"] },
    { change: { update: [row(9, "gone")] }, expected: ["1:ch1", "3:ch3", "5:ch5"] },
    { change: { remove: [1, 5] }, expected: ["3:ch3"] },
    { change: { replace: [row(7)] }, expected: ["7:ch7"] },
    { change: { append: [row(6), row(8)] }, expected: ["1:ch1", "3:ch3", "5:ch5", "6:ch6", "8:ch8"] },
  ])("changes the shown rows by index: $change", async ({ change, expected }) => {
    const { store } = storeWith({ version: 1, showM3uBody: { replace: [row(1), row(3), row(5)] } });
    await store.resync();
    store.receive({ version: 2, showM3uBody: change });
    expect(names(store)).toEqual(expected);
  });

  it("updates rows by index after rows were removed", async () => {
    const { store } = storeWith({ version: 1, showM3uBody: { replace: [row(1), row(2), row(3)] } });
    await store.resync();
    store.receive({ version: 2, showM3uBody: { remove: [1] } });
    store.receive({ version: 3, showM3uBody: { update: [row(3, "x", 2)] } });
    expect(names(store)).toEqual(["2:ch2", "3:x"]);
  });

  it("asks for the next part of a list in a task of its own while rows are still to come", async () => {
    vi.useFakeTimers();
    const askMoreRows = vi.fn();
    const store = new MainContextStore(async () => ({ version: 1, showM3uBody: { replace: [] } }), undefined, askMoreRows);
    await store.resync();
    store.receive({ version: 2, showM3uBody: { replace: [row(1)], rest: 2 } });
    expect(askMoreRows).not.toHaveBeenCalled();
    vi.runAllTimers();
    expect(askMoreRows).toHaveBeenCalledTimes(1);
    store.receive({ version: 3, showM3uBody: { append: [row(2), row(3)] } });
    store.receive({ version: 4, showM3uBody: { update: [row(3, "x")] } });
    vi.runAllTimers();
    expect(askMoreRows).toHaveBeenCalledTimes(1);
    expect(names(store)).toEqual(["1:ch1", "2:ch2", "3:x"]);
    vi.useRealTimers();
  });

  it("updates rows that came in an append, after earlier updates indexed the list", async () => {
    const { store } = storeWith({ version: 1, showM3uBody: { replace: [row(1), row(2)] } });
    await store.resync();
    store.receive({ version: 2, showM3uBody: { update: [row(1, "a")] } });
    store.receive({ version: 3, showM3uBody: { append: [row(3), row(4)] } });
    store.receive({ version: 4, showM3uBody: { update: [row(4, "d"), row(2, "b")] } });
    expect(names(store)).toEqual(["1:a", "2:b", "3:ch3", "4:d"]);
  });

  it("keeps unchanged rows and lists identical, so only what changed redraws", async () => {
    const { store } = storeWith({ version: 1, fields: { uGroups: [] }, showM3uBody: { replace: [row(1), row(2)] } });
    await store.resync();
    const before = store.get("showM3uBody");
    const groups = store.get("uGroups");
    store.receive({ version: 2, showM3uBody: { update: [row(2, "new")] } });
    const after = store.get("showM3uBody");
    expect(after).not.toBe(before);
    expect(after[0]).toBe(before[0]);
    expect(store.get("uGroups")).toBe(groups);
  });

  it("tells only the listeners of the fields a patch changed", async () => {
    const { store } = storeWith({ version: 1 });
    await store.resync();
    const onMod = vi.fn();
    const onRows = vi.fn();
    store.subscribe("nowMod", onMod);
    const stop = store.subscribe("showM3uBody", onRows);
    store.receive({ version: 2, fields: { nowMod: 1 } });
    stop();
    store.receive({ version: 3, showM3uBody: { replace: [] } });
    expect(onMod).toHaveBeenCalledTimes(1);
    expect(onRows).not.toHaveBeenCalled();
  });

  it("with a deferred scheduler, is current at once and tells each listener once for the patches in between", async () => {
    const flushes: (() => void)[] = [];
    const later: NotifyScheduler = (flush) => flushes.push(flush);
    const store = new MainContextStore(async () => ({ version: 1, showM3uBody: { replace: [row(1), row(2)] } }), later);
    await store.resync();
    flushes.splice(0).forEach((flush) => flush());
    const onRows = vi.fn();
    const onCount = vi.fn();
    const onMod = vi.fn();
    store.subscribe("showM3uBody", onRows);
    store.subscribe("hasCheckedCount", onCount);
    store.subscribe("nowMod", onMod);
    for (const [version, status] of [[2, 1], [3, 2]] as const) {
      store.receive({ version, fields: { hasCheckedCount: version - 1 }, showM3uBody: { update: [row(version - 1, "ch" + (version - 1), status)] } });
    }
    expect(store.get("showM3uBody").map((r) => r.status)).toEqual([1, 2]);
    expect(store.get("hasCheckedCount")).toBe(2);
    expect(onRows).not.toHaveBeenCalled();
    expect(flushes).toHaveLength(1);
    flushes.splice(0).forEach((flush) => flush());
    expect([onRows.mock.calls.length, onCount.mock.calls.length, onMod.mock.calls.length]).toEqual([1, 1, 0]);
    store.receive({ version: 4, fields: { nowMod: 1 } });
    flushes.splice(0).forEach((flush) => flush());
    expect([onRows.mock.calls.length, onCount.mock.calls.length, onMod.mock.calls.length]).toEqual([1, 1, 1]);
  });
});
