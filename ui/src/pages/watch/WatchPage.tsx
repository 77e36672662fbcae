// Stand-in for the stream player page, until the player is built.
export function WatchPage() {
  return <div data-testid="watch-page" />;
}
