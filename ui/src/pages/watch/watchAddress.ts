// What the player window learns about the stream to play: the `url` value of
// its address, and the URLs that the detail page sends it later.

/** The `url` query value of a window address's query text, decoded; null when it has none. */
export function watchUrlOfQuery(search: string): string | null {
  return new URLSearchParams(search).get("url");
}

/** The event by which the detail page switches the open player window to another channel. */
export const changeWatchUrl = "changeWatchUrl";

/**
 * The stream URL carried by a broadcast event: `payload.data.url` of a
 * "changeWatchUrl" event. Other events, and one without a text URL, give null.
 */
export function watchUrlOfEvent(event: unknown): string | null {
  if (!isRecord(event) || event.name !== changeWatchUrl) return null;
  const payload = event.payload;
  if (!isRecord(payload) || !isRecord(payload.data)) return null;
  const url = payload.data.url;
  return typeof url === "string" ? url : null;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}
