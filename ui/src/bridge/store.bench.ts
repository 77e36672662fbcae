// Figures for the mirror at the sizes the detail page must stay responsive
// at: a check batch's update, a deletion and a whole new list of 100 000 rows.
import { bench, describe } from "vitest";
import { MainContextStore } from "./store";
import type { M3uRow } from "./types";

const rowCount = 100_000;

function row(index: number, status: 0 | 1 | 2 = 0): M3uRow {
  return {
    index, url: "http://127.0.0.1/" + index + ".m3u8", groupTitle: "g" + (index % 50), tvgLogo: "",
    name: "Channel " + index, status, checked: false, video: null, audio: null,
  };
}

const rows = Array.from({ length: rowCount }, (_, position) => row(position + 1));
const store = new MainContextStore(async () => ({ version: 0, showM3uBody: { replace: rows } }));
await store.resync();
let version = 0;

describe(`mirror of ${rowCount} rows`, () => {
  bench("update of a 16-row check batch", () => {
    const first = (version * 16) % rowCount;
    const batch = Array.from({ length: 16 }, (_, k) => row(first + k + 1, 1));
    store.receive({ version: ++version, fields: { hasCheckedCount: first + 16 }, showM3uBody: { update: batch } });
  });

  bench("replacement by a new list", () => {
    store.receive({ version: ++version, showM3uBody: { replace: rows } });
  });

  bench("parse of the snapshot text", () => {
    JSON.parse(snapshotText);
  });
});

const snapshotText = JSON.stringify({ version: 0, showM3uBody: { replace: rows } });
