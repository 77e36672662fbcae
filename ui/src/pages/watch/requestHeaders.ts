// The extra request headers that the user types on the watch page, and the
// rule by which they reach the requests of the HLS streaming engine.

/** One typed header row; both texts are empty when the row is added. */
export interface HeaderRow {
  key: string;
  value: string;
}

// The web view sets the user agent itself; the row for it is left out, and only
// under this exact spelling, so "user-agent" is still sent as typed.
const skippedKey = "User-Agent";

/**
 * The headers to send for a list of rows, in the order of their first
 * appearance. Rows with an empty key or the key "User-Agent" are skipped, and a
 * later row replaces the value of an earlier one with the same key.
 */
export function requestHeaderEntries(rows: readonly HeaderRow[]): [string, string][] {
  const headers = new Map<string, string>();
  for (const { key, value } of rows) {
    if (key === "" || key === skippedKey) continue;
    headers.set(key, value);
  }
  return [...headers];
}

/**
 * Sets the headers of `rows` on a request of the streaming engine. The engine
 * hands over the request before it is opened, and headers can only be set on
 * an opened one. A header that the web view refuses (a name with blanks, say)
 * is logged and left out, so that one mistyped row does not stop the stream.
 */
export function applyRequestHeaders(xhr: XMLHttpRequest, url: string, rows: readonly HeaderRow[]): void {
  if (xhr.readyState === XMLHttpRequest.UNSENT) {
    xhr.open("GET", url, true);
  }
  for (const [key, value] of requestHeaderEntries(rows)) {
    try {
      xhr.setRequestHeader(key, value);
    } catch (error) {
      console.log("request header refused:", key, error);
    }
  }
}
