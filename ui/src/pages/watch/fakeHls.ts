// A stand-in for hls.js in the page tests: jsdom has no MediaSource, so the
// tests check what the player asks of the engine, not the playback itself.
import type { HlsConfig } from "hls.js";

export const Events = { ERROR: "hlsError" } as const;
export const ErrorTypes = { NETWORK_ERROR: "networkError", MEDIA_ERROR: "mediaError" } as const;

type Listener = (event: string, data: unknown) => void;

export default class FakeHls {
  static readonly instances: FakeHls[] = [];
  static readonly Events = Events;
  static readonly ErrorTypes = ErrorTypes;
  static isSupported(): boolean {
    return true;
  }

  readonly config: Partial<HlsConfig>;
  media: HTMLMediaElement | null = null;
  readonly sources: string[] = [];
  destroyed = false;
  private readonly listeners = new Map<string, Listener[]>();

  constructor(config: Partial<HlsConfig> = {}) {
    this.config = config;
    FakeHls.instances.push(this);
  }

  on(event: string, listener: Listener): void {
    this.listeners.set(event, [...(this.listeners.get(event) ?? []), listener]);
  }

  attachMedia(media: HTMLMediaElement): void {
    this.media = media;
  }

  loadSource(url: string): void {
    this.sources.push(url);
  }

  destroy(): void {
    this.destroyed = true;
    this.media = null;
  }

  /** Reports an engine error to the player, as hls.js does. */
  fail(data: { fatal: boolean; details: string; type?: string }): void {
    for (const listener of this.listeners.get(Events.ERROR) ?? []) listener(Events.ERROR, data);
  }

  /** The headers that the player's request rule sets on one request for `url`. */
  headersOfRequest(url: string): [string, string][] {
    const set: [string, string][] = [];
    const xhr = {
      readyState: 1,
      open: () => {},
      setRequestHeader: (name: string, value: string) => set.push([name, value]),
    } as unknown as XMLHttpRequest;
    void this.config.xhrSetup?.(xhr, url, {} as never);
    return set;
  }
}
