// The player behind VideoPlayer: the web view's media element, fed by hls.js
// for HLS sources and given the URL directly for every other type.
import Hls, { Events } from "hls.js";
import type { ErrorData } from "hls.js";
import type { HeaderRow } from "./requestHeaders";
import { applyRequestHeaders } from "./requestHeaders";
import type { PlayerOptions } from "./playerOptions";
import { playbackEngine } from "./playerOptions";

/** Events a page or the component can attach to. */
export type PlayerEvent = "waiting" | "playing" | "pause" | "error" | "dispose" | "fullscreenchange";

type Handler = () => void;

// The media element's own events that the player passes on under the same name.
const mediaEvents: PlayerEvent[] = ["waiting", "playing", "pause"];

// The engines name their full-screen change differently; the player listens to
// every name and reports one event.
const fullscreenEvents = ["fullscreenchange", "webkitfullscreenchange"];
const mediaFullscreenEvents = ["webkitbeginfullscreen", "webkitendfullscreen"];

export class StreamPlayer {
  private readonly video_: HTMLVideoElement;
  private readonly headers_: () => readonly HeaderRow[];
  private readonly handlers_ = new Map<PlayerEvent, Set<Handler>>();
  private readonly detachers_: (() => void)[] = [];
  private hls_: Hls | null = null;
  private error_: string | null = null;
  private disposed_ = false;

  /**
   * Takes over `video` with the options of the first play. `headers` is read
   * at every request of the streaming engine, so rows that change while a
   * stream plays apply to the requests that follow.
   */
  constructor(video: HTMLVideoElement, options: PlayerOptions, headers: () => readonly HeaderRow[]) {
    this.video_ = video;
    this.headers_ = headers;
    video.controls = options.controls;
    video.muted = options.muted;
    video.defaultMuted = options.muted;
    video.playsInline = options.playsInline;
    this.listen();
    this.load(options);
  }

  on(event: PlayerEvent, handler: Handler): () => void {
    let set = this.handlers_.get(event);
    if (!set) {
      set = new Set();
      this.handlers_.set(event, set);
    }
    set.add(handler);
    return () => set.delete(handler);
  }

  /**
   * Replaces the source with the options' one and plays it from its start. The
   * streaming engine is made anew for every source, so nothing of the previous
   * stream (levels, buffers, a failed state) carries over.
   */
  load(options: PlayerOptions): void {
    if (this.disposed_) return;
    const [source] = options.sources;
    this.video_.autoplay = options.autoplay;
    this.stopEngine();
    this.error_ = null;
    if (playbackEngine(source.type) === "element") {
      this.video_.src = source.src;
      this.video_.load();
      return;
    }
    if (!Hls.isSupported()) {
      this.fail("This web view cannot play HLS streams (no MediaSource).");
      return;
    }
    const hls = new Hls({
      xhrSetup: (xhr, url) => applyRequestHeaders(xhr, url, this.headers_()),
    });
    hls.on(Events.ERROR, (_event, data) => this.onEngineError(data));
    hls.attachMedia(this.video_);
    hls.loadSource(source.src);
    this.hls_ = hls;
  }

  play(): void {
    if (this.disposed_) return;
    // A refused play (no source yet, or a source that failed) is shown by the
    // player's error display; the promise only says so again.
    this.video_.play()?.catch((error: unknown) => console.log("play refused:", error));
  }

  /** The text of the player's error display, or null while there is no error. */
  error(): string | null {
    return this.error_;
  }

  isFullscreen(): boolean {
    const doc = document as Document & { webkitFullscreenElement?: Element | null };
    const video = this.video_ as HTMLVideoElement & { webkitDisplayingFullscreen?: boolean };
    const element = doc.fullscreenElement ?? doc.webkitFullscreenElement ?? null;
    return (element !== null && element.contains(this.video_)) || video.webkitDisplayingFullscreen === true;
  }

  isDisposed(): boolean {
    return this.disposed_;
  }

  /** Stops playback and releases the stream; the element itself belongs to the component. */
  dispose(): void {
    if (this.disposed_) return;
    this.emit("dispose");
    this.disposed_ = true;
    this.stopEngine();
    for (const detach of this.detachers_) detach();
    this.video_.pause();
    this.video_.removeAttribute("src");
    this.video_.load();
    this.handlers_.clear();
  }

  private stopEngine(): void {
    this.hls_?.destroy();
    this.hls_ = null;
  }

  private listen(): void {
    for (const name of mediaEvents) {
      this.listenOn(this.video_, name, () => this.emit(name));
    }
    this.listenOn(this.video_, "error", () => this.fail(mediaErrorText(this.video_.error)));
    for (const name of fullscreenEvents) {
      this.listenOn(document, name, () => this.emit("fullscreenchange"));
    }
    for (const name of mediaFullscreenEvents) {
      this.listenOn(this.video_, name, () => this.emit("fullscreenchange"));
    }
  }

  private listenOn(target: EventTarget, name: string, listener: () => void): void {
    target.addEventListener(name, listener);
    this.detachers_.push(() => target.removeEventListener(name, listener));
  }

  // hls.js retries failed requests and skips bad fragments itself; only a
  // fatal error ends the stream and goes to the error display.
  private onEngineError(data: ErrorData): void {
    if (data.fatal) this.fail(`The stream could not be played (${data.details}).`);
  }

  private fail(text: string): void {
    this.error_ = text;
    this.emit("error");
  }

  private emit(event: PlayerEvent): void {
    for (const handler of [...(this.handlers_.get(event) ?? [])]) handler();
  }
}

function mediaErrorText(error: MediaError | null): string {
  switch (error?.code) {
    case MediaError.MEDIA_ERR_NETWORK:
      return "The stream could not be loaded (network error).";
    case MediaError.MEDIA_ERR_DECODE:
      return "The stream could not be decoded.";
    case MediaError.MEDIA_ERR_SRC_NOT_SUPPORTED:
      return "The stream could not be loaded: the server or network failed, or the format does not fit the player source type.";
    default:
      return "The stream could not be played.";
  }
}
