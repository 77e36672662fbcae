// The playlists offered on the public-source page: the per-country lists of
// the iptv-org collection, then the user's own links from the settings.
import type { CustomLink } from "../../bridge/types";

export interface SourceEntry {
  country: string;
  url: (string | undefined)[];
}

function countryPlaylist(code: string): string {
  return "https://iptv-org.github.io/iptv/countries/" + code + ".m3u";
}

const builtInSources: readonly SourceEntry[] = [
  { country: "🇨🇳 China", url: ["cn", "tw", "hk"].map(countryPlaylist) },
  { country: "🇯🇵 Japan", url: [countryPlaylist("jp")] },
  { country: "🇰🇵 North Korea", url: [countryPlaylist("kp")] },
  { country: "🇰🇷 South Korea", url: [countryPlaylist("kr")] },
];

/** A fresh list: the built-in entries, then one entry per custom link, taken as stored. */
export function buildSourceList(customLink: CustomLink[] | undefined): SourceEntry[] {
  return [
    ...builtInSources.map((entry) => ({ country: entry.country, url: [...entry.url] })),
    ...(customLink ?? []).map((link) => ({ country: link.name, url: [link.url] })),
  ];
}

/** The text handed to input recognition: the entry's URLs joined by commas, or "" without an entry. */
export function sourceText(entry: SourceEntry | undefined): string {
  return entry ? entry.url.join(",") : "";
}
