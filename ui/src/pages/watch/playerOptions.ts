// The options record that a page builds for every play and hands to the player.

/** The one source of a play: the stream URL unchanged and its MIME type. */
export interface PlayerSource {
  src: string;
  type: string;
}

/**
 * What a page asks of the player for one play. The player applies autoplay,
 * controls, muted and inline playback to the media element; it always lays
 * itself out fluid and responsive (the full width of its container, the
 * stream's aspect ratio, the element's own control bar) and always plays HLS
 * through the streaming engine, so those three record the behaviour rather
 * than switch it.
 */
export interface PlayerOptions {
  autoplay: boolean;
  controls: boolean;
  responsive: boolean;
  fluid: boolean;
  muted: boolean;
  playsInline: boolean;
  /** The streaming engine plays HLS even where the media element could play it alone. */
  overrideNative: boolean;
  sources: [PlayerSource];
}

/** The MIME type under which the streaming engine plays a source. */
export const hlsType = "application/x-mpegURL";

/**
 * A new options record for one play. It is built anew on every play, also for
 * the URL already playing, so that the player takes it as a new source.
 */
export function buildPlayerOptions(url: string, playerSource: string | undefined): PlayerOptions {
  return {
    autoplay: true,
    controls: true,
    responsive: true,
    fluid: true,
    muted: true,
    playsInline: true,
    overrideNative: true,
    sources: [{ src: url, type: playerSource ?? "" }],
  };
}

/** Who fetches and plays a source: the HLS streaming engine or the media element by itself. */
export type PlaybackEngine = "hls" | "element";

/**
 * The engine for a source type. MIME types are case-insensitive, so
 * "application/x-mpegurl" is HLS as well; every other type, "video/mp2t" among
 * them, and an empty one, is handed to the media element with the URL.
 */
export function playbackEngine(type: string): PlaybackEngine {
  return type.toLowerCase() === hlsType.toLowerCase() ? "hls" : "element";
}
