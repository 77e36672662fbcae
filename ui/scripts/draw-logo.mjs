// Draws the Streamsift logo procedurally and writes it as a PNG, so the image
// can be rebuilt from this file alone without any drawing program.
// The picture: a rounded tile in the side bar's antique white, a dark funnel
// (the sifting of channels) and a play triangle falling out of its spout,
// with three signal arcs above the funnel's mouth.
// Usage: node scripts/draw-logo.mjs <output.png> [more outputs...]
import { deflateSync } from "node:zlib";
import { writeFileSync } from "node:fs";

const WIDTH = 472;
const HEIGHT = 484;
const SUPERSAMPLE = 4;

const colours = {
  tile: [250, 235, 215],
  rim: [196, 122, 58],
  funnel: [52, 62, 84],
  play: [222, 84, 52],
  arc: [196, 122, 58],
};

function roundedRectInside(x, y, left, top, right, bottom, radius) {
  const cx = Math.min(Math.max(x, left + radius), right - radius);
  const cy = Math.min(Math.max(y, top + radius), bottom - radius);
  return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 && x >= left && x <= right && y >= top && y <= bottom;
}

function funnelInside(x, y) {
  // The bowl is a trapezoid narrowing from the mouth to the spout, the spout a short bar.
  const mouthTop = 150, mouthBottom = 290, spoutBottom = 340;
  const centre = WIDTH / 2;
  if (y >= mouthTop && y <= mouthBottom) {
    const t = (y - mouthTop) / (mouthBottom - mouthTop);
    const half = 170 * (1 - t) + 28 * t;
    return Math.abs(x - centre) <= half;
  }
  return y > mouthBottom && y <= spoutBottom && Math.abs(x - centre) <= 28;
}

function playInside(x, y) {
  // A right-pointing triangle under the spout.
  const left = WIDTH / 2 - 38, top = 356, bottom = 440, right = WIDTH / 2 + 52;
  if (x < left || y < top || y > bottom) return false;
  const mid = (top + bottom) / 2;
  const reach = left + (right - left) * (1 - Math.abs(y - mid) / ((bottom - top) / 2));
  return x <= reach;
}

function arcInside(x, y) {
  // Three concentric arcs, like a broadcast signal, centred above the funnel.
  const cx = WIDTH / 2, cy = 140;
  const d = Math.hypot(x - cx, y - cy);
  if (y > cy - 12) return false;
  const angle = Math.atan2(cy - y, x - cx);
  if (angle < Math.PI * 0.22 || angle > Math.PI * 0.78) return false;
  return [40, 72, 104].some((r) => Math.abs(d - r) <= 9);
}

function colourAt(x, y) {
  if (!roundedRectInside(x, y, 8, 8, WIDTH - 8, HEIGHT - 8, 72)) return null;
  if (playInside(x, y)) return colours.play;
  if (funnelInside(x, y)) return colours.funnel;
  if (arcInside(x, y)) return colours.arc;
  if (!roundedRectInside(x, y, 20, 20, WIDTH - 20, HEIGHT - 20, 62)) return colours.rim;
  return colours.tile;
}

function renderPixels() {
  const rows = Buffer.alloc(HEIGHT * (1 + WIDTH * 4));
  for (let y = 0; y < HEIGHT; y++) {
    const rowStart = y * (1 + WIDTH * 4);
    rows[rowStart] = 0; // filter type "none"
    for (let x = 0; x < WIDTH; x++) {
      const sum = [0, 0, 0, 0];
      for (let sy = 0; sy < SUPERSAMPLE; sy++) {
        for (let sx = 0; sx < SUPERSAMPLE; sx++) {
          const c = colourAt(x + (sx + 0.5) / SUPERSAMPLE, y + (sy + 0.5) / SUPERSAMPLE);
          if (!c) continue;
          sum[0] += c[0]; sum[1] += c[1]; sum[2] += c[2]; sum[3] += 255;
        }
      }
      const covered = sum[3] / 255;
      const o = rowStart + 1 + x * 4;
      if (covered > 0) {
        rows[o] = Math.round(sum[0] / covered);
        rows[o + 1] = Math.round(sum[1] / covered);
        rows[o + 2] = Math.round(sum[2] / covered);
      }
      rows[o + 3] = Math.round(sum[3] / (SUPERSAMPLE * SUPERSAMPLE));
    }
  }
  return rows;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buffer) {
  let c = 0xffffffff;
  for (const byte of buffer) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const typed = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(typed));
  return Buffer.concat([length, typed, crc]);
}

function encodePng(rows) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(WIDTH, 0);
  header.writeUInt32BE(HEIGHT, 4);
  header[8] = 8; // bits per channel
  header[9] = 6; // RGBA
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows, { level: 9 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

const outputs = process.argv.slice(2);
if (outputs.length === 0) {
  console.error("usage: node scripts/draw-logo.mjs <output.png> [more outputs...]");
  process.exit(2);
}
const png = encodePng(renderPixels());
for (const path of outputs) writeFileSync(path, png);
