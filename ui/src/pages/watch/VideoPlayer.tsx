// The one player component of the interface. It owns the media element and
// the StreamPlayer that drives it; the pages hand it options and header rows.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import PlayCircleOutlinedIcon from "@mui/icons-material/PlayCircleOutlined";
import type { PlayerOptions } from "./playerOptions";
import type { HeaderRow } from "./requestHeaders";
import { StreamPlayer } from "./streamPlayer";

export interface VideoPlayerProps {
  options: PlayerOptions;
  /** Called once, when the player that this component created is ready. */
  onReady?: (player: StreamPlayer) => void;
  /** The header rows for the requests of the streaming engine, read at each request. */
  headers: readonly HeaderRow[];
}

export function VideoPlayer({ options, onReady, headers }: VideoPlayerProps) {
  const videoRef = useRef<HTMLVideoElement>(null);
  const playerRef = useRef<StreamPlayer | null>(null);
  const headersRef = useRef(headers);
  const onReadyRef = useRef(onReady);
  const [paused, setPaused] = useState(true);
  const [error, setError] = useState<string | null>(null);

  useLayoutEffect(() => {
    headersRef.current = headers;
    onReadyRef.current = onReady;
  });

  // The first options create the player; every later record is a new source
  // for the same player, also when its URL is the one already playing.
  useEffect(() => {
    const player = playerRef.current;
    if (player) {
      player.load(options);
      setError(null);
      return;
    }
    const created = new StreamPlayer(videoRef.current!, options, () => headersRef.current);
    created.on("playing", () => setPaused(false));
    created.on("pause", () => setPaused(true));
    created.on("error", () => setError(created.error()));
    playerRef.current = created;
    console.log("player is ready");
    onReadyRef.current?.(created);
  }, [options]);

  useEffect(
    () => () => {
      const player = playerRef.current;
      playerRef.current = null;
      if (player && !player.isDisposed()) player.dispose();
    },
    [],
  );

  return (
    <div className="video-player" data-source-url={options.sources[0].src} style={{ position: "relative", width: "100%", background: "#000" }}>
      <video ref={videoRef} style={{ display: "block", width: "100%", height: "auto" }} />
      {paused && error === null && (
        <button
          type="button"
          className="video-player-big-play"
          aria-label="play"
          onClick={() => playerRef.current?.play()}
          style={bigPlayStyle}
        >
          <PlayCircleOutlinedIcon style={{ fontSize: 72 }} />
        </button>
      )}
      {error !== null && (
        <div className="video-player-error" role="alert" style={errorStyle}>
          {error}
        </div>
      )}
    </div>
  );
}

const bigPlayStyle = {
  position: "absolute",
  top: "50%",
  left: "50%",
  transform: "translate(-50%, -50%)",
  background: "rgba(0, 0, 0, 0.45)",
  border: "none",
  borderRadius: "50%",
  color: "#fff",
  cursor: "pointer",
  padding: 4,
  lineHeight: 0,
} as const;

// The error display covers the picture but leaves the control bar free.
const errorStyle = {
  position: "absolute",
  inset: "0 0 40px 0",
  display: "flex",
  alignItems: "center",
  justifyContent: "center",
  padding: 20,
  color: "#fff",
  background: "rgba(0, 0, 0, 0.7)",
  textAlign: "center",
  fontSize: 14,
} as const;
