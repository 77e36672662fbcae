// Test media for the player tests: a short HLS stream and an MPEG-TS file made
// with ffmpeg in the test's set-up, and a loopback HTTP server that serves them
// the way most IPTV servers do, without any CORS header, and remembers the
// headers of every request so that a test can see what the player sent.
import { execFileSync } from "node:child_process";
import { createReadStream, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, resolve, sep } from "node:path";

const contentTypes = {
  ".m3u8": "application/vnd.apple.mpegurl",
  ".ts": "video/mp2t",
};

// The player needs H.264 video and AAC audio: hls.js feeds them to the web
// view's MediaSource, and GStreamer decodes them for the plain media element.
// Naming a missing encoder up front saves reading ffmpeg's own error output.
function requireEncoders(names) {
  const list = execFileSync("ffmpeg", ["-hide_banner", "-encoders"], { encoding: "utf8" });
  const missing = names.filter((name) => !new RegExp(`^\\s*\\S+\\s+${name}\\s`, "m").test(list));
  if (missing.length) {
    throw new Error(`ffmpeg lacks the encoders ${missing.join(", ")}`);
  }
}

function testSourceArgs(seconds) {
  return [
    "-hide_banner", "-loglevel", "error", "-y",
    "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25",
    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
    "-t", String(seconds),
    "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "25",
    "-c:a", "aac",
  ];
}

/**
 * Writes, into a new temporary folder, `hls/index.m3u8` with its segments and
 * `stream.ts`, each `seconds` long. Returns the folder and a `remove` function.
 */
export function generateMedia({ seconds = 12 } = {}) {
  requireEncoders(["libx264", "aac"]);
  const root = mkdtempSync(join(tmpdir(), "streamsift-media-"));
  const hlsDir = join(root, "hls");
  mkdirSync(hlsDir);
  execFileSync("ffmpeg", [
    ...testSourceArgs(seconds),
    "-f", "hls", "-hls_time", "2", "-hls_list_size", "0", "-hls_playlist_type", "vod",
    "-hls_segment_filename", join(hlsDir, "seg%d.ts"), join(hlsDir, "index.m3u8"),
  ]);
  execFileSync("ffmpeg", [...testSourceArgs(seconds), "-f", "mpegts", join(root, "stream.ts")]);
  return {
    root,
    hlsPath: "/hls/index.m3u8",
    livePath: "/live/index.m3u8",
    tsPath: "/stream.ts",
    remove: () => rmSync(root, { recursive: true, force: true }),
  };
}

// Header names keep the case in which the client sent them, because a test
// must tell "User-Agent" from "user-agent".
function headersAsSent(rawHeaders) {
  const headers = [];
  for (let i = 0; i + 1 < rawHeaders.length; i += 2) {
    headers.push([rawHeaders[i], rawHeaders[i + 1]]);
  }
  return headers;
}

// A request path names a file under the root or nothing: ".." and encoded
// slashes must not lead outside it.
function fileUnder(root, rawPath) {
  let path;
  try {
    path = decodeURIComponent(rawPath);
  } catch {
    return null;
  }
  const file = resolve(root, "." + path);
  if (file !== root && !file.startsWith(root + sep)) return null;
  try {
    return statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

// GStreamer's HTTP source asks for byte ranges, so the server answers them.
function byteRange(header, size) {
  const match = /^bytes=(\d*)-(\d*)$/.exec(header ?? "");
  if (!match || (match[1] === "" && match[2] === "")) return null;
  if (match[1] === "") {
    const suffix = Number(match[2]);
    return { start: Math.max(0, size - suffix), end: size - 1 };
  }
  const start = Number(match[1]);
  const end = match[2] === "" ? size - 1 : Math.min(Number(match[2]), size - 1);
  return start <= end ? { start, end } : "unsatisfiable";
}

function sendFile(request, response, file) {
  const size = statSync(file).size;
  const type = contentTypes[extname(file)] ?? "application/octet-stream";
  const range = byteRange(request.headers.range, size);
  if (range === "unsatisfiable") {
    response.writeHead(416, { "Content-Range": `bytes */${size}` }).end();
    return;
  }
  const { start, end } = range ?? { start: 0, end: size - 1 };
  const headers = { "Content-Type": type, "Content-Length": end - start + 1, "Accept-Ranges": "bytes" };
  if (range) headers["Content-Range"] = `bytes ${start}-${end}/${size}`;
  response.writeHead(range ? 206 : 200, headers);
  if (request.method === "HEAD") {
    response.end();
    return;
  }
  createReadStream(file, { start, end }).pipe(response);
}

// A live stream is the same playlist without its end: the player then
// reloads the playlist every few seconds for as long as it plays, which gives
// a test requests that follow any change it makes while the stream runs.
const livePrefix = "/live/";

function livePlaylist(file) {
  return readFileSync(file, "utf8")
    .split("\n")
    .filter((line) => line !== "#EXT-X-ENDLIST" && !line.startsWith("#EXT-X-PLAYLIST-TYPE"))
    .join("\n");
}

/**
 * Serves the files under `root` on 127.0.0.1 at a free port; "/live/..."
 * serves "/hls/..." as a live stream. Every request is logged in `requests`
 * as {method, url, headers: [[name, value], ...]}, the url with its query.
 */
export async function startMediaServer(root) {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push({
      method: request.method,
      url: request.url,
      headers: headersAsSent(request.rawHeaders),
    });
    const path = new URL(request.url, "http://127.0.0.1").pathname;
    const live = path.startsWith(livePrefix);
    const served = live ? "/hls/" + path.slice(livePrefix.length) : path;
    const file = request.method === "GET" || request.method === "HEAD" ? fileUnder(root, served) : null;
    if (!file) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
    } else if (live && extname(file) === ".m3u8") {
      response.writeHead(200, { "Content-Type": contentTypes[".m3u8"] }).end(livePlaylist(file));
    } else {
      sendFile(request, response, file);
    }
  });
  await new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(0, "127.0.0.1", done);
  });
  const { port } = server.address();
  return {
    origin: `http://127.0.0.1:${port}`,
    requests,
    close: () => new Promise((done) => {
      server.closeAllConnections();
      server.close(() => done());
    }),
  };
}

/** The values of the header named exactly `name` (case-sensitive) in one logged request. */
export function headerValues(request, name) {
  return request.headers.filter(([key]) => key === name).map(([, value]) => value);
}
