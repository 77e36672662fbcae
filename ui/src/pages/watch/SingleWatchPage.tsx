// "/watch/single": the whole content of the player window. It plays the `url`
// of the window's address at once and then whatever channel the detail page
// sends it, always in the same player.
import { useEffect, useRef, useState } from "react";
import { useLocation } from "react-router-dom";
import { host, onHostEvent } from "../../bridge/host";
import { useMainContextStore } from "../../bridge/mainContext";
import { TitleBar } from "../../frame/TitleBar";
import { windowStarted } from "../../startUp";
import type { PlayerOptions } from "./playerOptions";
import { buildPlayerOptions } from "./playerOptions";
import { attachLogHandlers } from "./playerLog";
import type { StreamPlayer } from "./streamPlayer";
import { VideoPlayer } from "./VideoPlayer";
import { watchUrlOfEvent, watchUrlOfQuery } from "./watchAddress";

// The player window sends no extra request headers.
const noHeaders: never[] = [];

export function SingleWatchPage() {
  const store = useMainContextStore();
  const [options, setOptions] = useState<PlayerOptions | null>(null);
  const playerRef = useRef<StreamPlayer | null>(null);
  // The address is read once, on opening; later channels come as events.
  const openingSearch = useRef(useLocation().search);

  useEffect(() => {
    // Every play of this window uses the player source of the stored settings,
    // which MainContext loads while the page is already drawn. Plays therefore
    // wait until the start-up has been answered and the mirror has been read
    // afresh after it; chaining them on one promise keeps their order.
    const settingsLoaded = windowStarted().then(() => store.resync());
    let open = true;
    const play = (url: string) =>
      void settingsLoaded.then(() => {
        if (!open) return;
        setOptions(buildPlayerOptions(url, store.get("settings").playerSource));
        playerRef.current?.play();
      });
    const url = watchUrlOfQuery(openingSearch.current);
    if (url !== null) play(url);
    const stopListening = onHostEvent((event) => {
      const next = watchUrlOfEvent(event);
      if (next === null) return;
      console.log(next);
      play(next);
    });
    return () => {
      open = false;
      stopListening();
    };
  }, [store]);

  const onReady = (player: StreamPlayer) => {
    playerRef.current = player;
    attachLogHandlers(player);
    // Every click of the player's full-screen control, the one that leaves the
    // player's full screen included, asks for the window's full screen; the
    // page never asks the window to leave it.
    player.on("fullscreenchange", () => {
      host.windowSetFullscreen(true).catch((error: unknown) => console.log("full screen refused:", error));
    });
  };

  return (
    <>
      <TitleBar />
      <div style={{ paddingTop: 30 }}>
        {options && <VideoPlayer options={options} onReady={onReady} headers={noHeaders} />}
      </div>
    </>
  );
}
