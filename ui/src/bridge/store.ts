// The page's mirror of its window's MainContext. The host publishes every
// change as a numbered patch; the store applies them in version order and
// asks for a whole snapshot when it sees a gap, so the mirror never drifts
// from the core. Listeners subscribe to single fields, so a patch of the
// check progress does not redraw the pages that only read the settings.
import type { FieldName, M3uRow, Patch, PublishedState, RowsChange } from "./types";

/** What MainContext holds before it has published anything. */
export function initialState(): PublishedState {
  return {
    exportDataStr: "",
    exportData: [],
    uGroups: [],
    videoResolution: [],
    settings: {
      httpRequestTimeout: 8000,
      customLink: [],
      concurrent: 1,
      language: "en",
      privateHost: "",
      playerSource: "application/x-mpegURL",
    },
    showM3uBody: [],
    handleMod: 0,
    hasCheckedCount: 0,
    headerHeight: 145,
    checkUrlMod: 0,
    nowMod: 0,
    nowPlatform: "",
    language: "en",
    languageList: [
      { code: "en", name: "English" },
      { code: "zh", name: "中文" },
    ],
    videoPlayTypes: [
      { name: "mac", value: "application/x-mpegURL" },
      { name: "windows", value: "video/mp2t" },
    ],
  };
}

type Listener = () => void;

/** Calls `flush` later; the store tells its listeners then of every field changed meanwhile. */
export type NotifyScheduler = (flush: () => void) => void;

/** Tells the listeners at once, after every patch. */
export const notifyAtOnce: NotifyScheduler = (flush) => flush();

export class MainContextStore {
  private state: PublishedState = initialState();
  private version: number | null = null;
  private inflight: Promise<void> | null = null;
  private pending: Patch[] = [];
  private positionByIndex: Map<number, number> | null = null;
  private readonly listeners = new Map<FieldName, Set<Listener>>();
  private readonly unheard = new Set<FieldName>();

  /**
   * `fetchSnapshot` asks the host for the whole published state (`ctx.snapshot`),
   * `askMoreRows` for the next part of a list of rows sent in parts (`ctx.moreRows`).
   * `scheduleNotify` decides when listeners hear of applied patches; the mirror
   * itself is always current, so `get` never lags behind the last patch.
   */
  constructor(
    private readonly fetchSnapshot: () => Promise<Patch>,
    private readonly scheduleNotify: NotifyScheduler = notifyAtOnce,
    private readonly askMoreRows: () => void = () => {},
  ) {}

  get<K extends FieldName>(name: K): PublishedState[K] {
    return this.state[name];
  }

  /** The version of the last patch applied, or null before the first snapshot. */
  currentVersion(): number | null {
    return this.version;
  }

  subscribe(name: FieldName, listener: Listener): () => void {
    let set = this.listeners.get(name);
    if (!set) {
      set = new Set();
      this.listeners.set(name, set);
    }
    set.add(listener);
    return () => set.delete(listener);
  }

  /** Takes one pushed patch. Patches older than the mirror are dropped; a gap brings a new snapshot. */
  receive(patch: Patch): void {
    if (this.inflight || this.version === null) {
      this.pending.push(patch);
      if (!this.inflight) void this.resync();
      return;
    }
    if (patch.version <= this.version) return;
    if (patch.version !== this.version + 1) {
      this.pending.push(patch);
      void this.resync();
      return;
    }
    this.apply(patch);
  }

  /** Replaces the mirror with a fresh snapshot, then applies the patches that arrived meanwhile. */
  resync(): Promise<void> {
    this.inflight ??= this.takeSnapshot().then((taken) => {
      this.inflight = null;
      if (taken) this.drainPending();
    });
    return this.inflight;
  }

  private async takeSnapshot(): Promise<boolean> {
    try {
      this.apply(await this.fetchSnapshot());
      return true;
    } catch (error) {
      // The mirror and the waiting patches stay as they are; the next patch asks again.
      console.error("snapshot failed", error);
      return false;
    }
  }

  private drainPending(): void {
    const waiting = this.pending.sort((a, b) => a.version - b.version);
    this.pending = [];
    for (const patch of waiting) this.receive(patch);
  }

  private apply(patch: Patch): void {
    const changed: FieldName[] = [];
    const next = { ...this.state };
    for (const [name, value] of Object.entries(patch.fields ?? {})) {
      (next as Record<string, unknown>)[name] = value;
      changed.push(name as FieldName);
    }
    if (patch.showM3uBody) {
      next.showM3uBody = this.changeRows(this.state.showM3uBody, patch.showM3uBody);
      changed.push("showM3uBody");
      // Asked for in a task of its own, so the page draws what it has between parts.
      if ("rest" in patch.showM3uBody && (patch.showM3uBody.rest ?? 0) > 0) setTimeout(this.askMoreRows, 0);
    }
    this.state = next;
    this.version = patch.version;
    if (changed.length === 0) return;
    const scheduled = this.unheard.size > 0;
    for (const name of changed) this.unheard.add(name);
    if (!scheduled) this.scheduleNotify(() => this.notify());
  }

  private notify(): void {
    const names = [...this.unheard];
    this.unheard.clear();
    for (const name of names) this.listeners.get(name)?.forEach((listener) => listener());
  }

  private changeRows(rows: M3uRow[], change: RowsChange): M3uRow[] {
    if ("replace" in change) {
      this.positionByIndex = null;
      return change.replace;
    }
    if ("append" in change) {
      // The rest of a replaced list, in the order the core sends it.
      const first = rows.length;
      change.append.forEach((row, offset) => this.positionByIndex?.set(row.index, first + offset));
      return rows.concat(change.append);
    }
    if ("remove" in change) {
      const removed = new Set(change.remove);
      this.positionByIndex = null;
      return rows.filter((row) => !removed.has(row.index));
    }
    const positions = this.positions(rows);
    const updated = rows.slice();
    for (const row of change.update) {
      const position = positions.get(row.index);
      // A row that is no longer shown has nothing to update.
      if (position !== undefined) updated[position] = row;
    }
    return updated;
  }

  private positions(rows: M3uRow[]): Map<number, number> {
    if (!this.positionByIndex) this.positionByIndex = new Map(rows.map((row, position) => [row.index, position]));
    return this.positionByIndex;
  }
}
