// The handlers that both player pages attach to their player: they only write
// to the diagnostic log, so that a stalled or failed stream can be traced.
import type { StreamPlayer } from "./streamPlayer";

export function attachLogHandlers(player: StreamPlayer): void {
  player.on("waiting", () => console.log("player is waiting"));
  player.on("error", () => console.log("player error:", player.error()));
  player.on("dispose", () => console.log("player will dispose"));
}
