// The play button of a row: plays the channel in the player window, opening
// that window when it is not open yet and otherwise switching its stream.
import { host } from "../../bridge/host";
import type { M3uRow } from "../../bridge/types";
import { changeWatchUrl } from "../watch/watchAddress";

export const watchWindowLabel = "watch";

/** The player window's address; both values are percent-encoded so "&", "?" and "#" in a stream URL arrive whole. */
export function watchWindowUrl(platform: string, url: string): string {
  return "/watch/single?platform=" + encodeURIComponent(platform) + "&url=" + encodeURIComponent(url);
}

/** Nothing is shown to the user on failure: the player window is an extra, and the console says what went wrong. */
export async function watchRow(row: M3uRow, nowPlatform: string): Promise<void> {
  try {
    if (await host.isWindowOpen(watchWindowLabel)) {
      await host.broadcastEvent(changeWatchUrl, { data: row });
      return;
    }
    await host.openWindow({
      label: watchWindowLabel,
      url: watchWindowUrl(nowPlatform, row.url),
      title: row.name,
      width: 1024,
      height: 600,
      skipTaskbar: true,
      decorations: false,
    });
  } catch (error) {
    console.error("opening the player window failed", error);
  }
}
