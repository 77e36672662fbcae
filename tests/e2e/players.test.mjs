// The stream players end to end: the watch page and the player window in the
// real app under Xvfb, playing streams from a loopback server that sends no
// CORS headers, as most IPTV servers do.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { appOrigin, makeUser, startDisplay } from "./lib/app.mjs";
import { button, findAll, typeText, waitForXPath, withApp as withAppFor } from "./lib/page.mjs";
import { eventually } from "./lib/processes.mjs";
import { generateMedia, headerValues, startMediaServer } from "./media/media.mjs";

const hlsType = "application/x-mpegURL";
const tsType = "video/mp2t";

let display;
let media;
let server;
before(async () => {
  display = await startDisplay();
  media = generateMedia({ seconds: 20 });
  server = await startMediaServer(media.root);
});
after(async () => {
  await server?.close();
  media?.remove();
  await display?.stop();
});

// One app for a fresh user whose stored settings hold `playerSource`,
// stopped with everything it started after the test.
async function withApp(playerSource, run) {
  const user = makeUser();
  try {
    await withAppFor({ display: display.display, user }, async (app) => {
      await storeSettings(app, playerSource);
      await run(app);
    });
  } finally {
    user.remove();
  }
}

// The settings as the settings page writes them; each window reads them when
// its page starts, so the caller navigates afterwards.
function storeSettings(app, playerSource) {
  const settings = { httpRequestTimeout: 8000, customLink: [], concurrent: 1, language: "en", privateHost: "", playerSource };
  return app.session.execute("localStorage.setItem('settings', arguments[0]);", JSON.stringify(settings));
}

// The state of the page's media element; null while the page has none.
function videoState(app) {
  return app.session.execute(
    `const video = document.querySelector("video");
     if (!video) return null;
     return { currentTime: video.currentTime, paused: video.paused, muted: video.muted, error: video.error && video.error.code,
              shown: document.querySelector(".video-player")?.dataset.sourceUrl ?? null,
              errorDisplay: document.querySelector(".video-player-error")?.textContent ?? null };`,
  );
}

// Waits until the picture runs: currentTime moves on by a second between two
// looks, and playback started muted.
async function assertAdvances(app) {
  const start = await eventually(async () => {
    const state = await videoState(app);
    assert.equal(state?.errorDisplay ?? null, null, "the player shows no error");
    return state && state.currentTime > 0 ? state : undefined;
  }, "playback to start");
  assert.equal(start.muted, true, "playback starts muted");
  const later = await eventually(async () => {
    const state = await videoState(app);
    return state.currentTime >= start.currentTime + 1 ? state : undefined;
  }, "currentTime to advance");
  assert.equal(later.paused, false);
  return later;
}

async function playOnWatchPage(app, url) {
  const field = await eventually(async () => (await findAll(app, "[data-testid=watch-url]"))[0], "the URL field");
  await app.type(field, url);
  await app.click(await button(app, "Play"));
}

// Records, in the page, when the Play button is pressed and when the first
// frame arrives. Media events do not bubble, but document listeners in the
// capture phase see them from every element.
function startFirstFrameClock(app) {
  return app.session.execute(
    `const marks = (window.firstFrameMarks = {});
     document.addEventListener("click", (event) => {
       if (event.target.closest("button")) marks.click = performance.now();
     }, true);
     for (const name of ["loadeddata", "playing"]) {
       document.addEventListener(name, (event) => {
         marks[name] ??= performance.now();
         const video = event.target;
         if (marks.frame === undefined && video.requestVideoFrameCallback && !marks.frameAsked) {
           marks.frameAsked = true;
           video.requestVideoFrameCallback(() => { marks.frame ??= performance.now(); });
         }
       }, true);
     }
     // Drawing without accelerated compositing (as on a machine without a
     // GPU), the web view shows frames without calling the frame callback;
     // the first advance of the playback position then marks the first frame.
     document.addEventListener("timeupdate", (event) => {
       if (marks.playing !== undefined && event.target.currentTime > 0) marks.frame ??= performance.now();
     }, true);`,
  );
}

describe("the watch page", () => {
  for (const [type, path] of [[hlsType, () => media.hlsPath], [tsType, () => media.tsPath]]) {
    test(`plays a stream of the type ${type}`, () =>
      withApp(type, async (app) => {
        await app.navigate("/watch");
        const url = server.origin + path();
        const before = server.requests.length;
        await playOnWatchPage(app, url);
        const state = await assertAdvances(app);
        assert.equal(state.shown, url);
        assert.ok(server.requests.slice(before).some((request) => request.url === path()));
      }));
  }

  test("sends the header rows by the rule, also rows added while the stream plays", () =>
    withApp(hlsType, async (app) => {
      await app.navigate("/watch");
      const rows = [
        ["X-Token", "first"],
        ["", "no-key"],
        ["User-Agent", "skipped-agent"],
        ["user-agent", "typed-agent"],
        ["X-Token", "second"],
      ];
      const addRow = await button(app, "+ Request header");
      for (const [key, value] of rows) {
        await app.click(addRow);
        const keys = await findAll(app, "[data-testid=header-key]");
        const values = await findAll(app, "[data-testid=header-value]");
        if (key) await app.type(keys.at(-1), key);
        await app.type(values.at(-1), value);
      }
      const first = server.requests.length;
      await playOnWatchPage(app, server.origin + media.livePath);
      await assertAdvances(app);

      const played = server.requests.slice(first);
      assert.ok(played.some((request) => request.url === media.livePath));
      assert.ok(played.some((request) => request.url.endsWith(".ts")));
      for (const request of played) {
        assert.deepEqual(headerValues(request, "X-Token"), ["second"], request.url);
        const values = request.headers.map(([, value]) => value);
        assert.ok(!values.includes("skipped-agent"), "the User-Agent row is not sent: " + request.url);
        assert.ok(!values.includes("no-key"), "the row without a key is not sent: " + request.url);
        assert.ok(values.includes("typed-agent"), "the user-agent row is sent: " + request.url);
      }

      // A row added while the stream plays reaches the playlist reloads that follow.
      const changed = server.requests.length;
      await app.click(addRow);
      await app.type((await findAll(app, "[data-testid=header-key]")).at(-1), "X-Later");
      await app.type((await findAll(app, "[data-testid=header-value]")).at(-1), "added");
      assert.ok(server.requests.slice(0, changed).every((request) => headerValues(request, "X-Later").length === 0));
      await eventually(
        () => (server.requests.slice(changed).some((request) => headerValues(request, "X-Later")[0] === "added") ? true : undefined),
        "a request with the row added after the first play",
      );
    }));

  test("sends no header row with the type video/mp2t", () =>
    withApp(tsType, async (app) => {
      await app.navigate("/watch");
      await app.click(await button(app, "+ Request header"));
      await app.type(await app.find("[data-testid=header-key]"), "X-Token");
      await app.type(await app.find("[data-testid=header-value]"), "ts");
      const first = server.requests.length;
      await playOnWatchPage(app, server.origin + media.tsPath);
      await assertAdvances(app);
      const played = server.requests.slice(first);
      assert.ok(played.length > 0);
      assert.ok(played.every((request) => headerValues(request, "X-Token").length === 0));
    }));

  test("plays the same URL again from its start on a second Play", () =>
    withApp(hlsType, async (app) => {
      await app.navigate("/watch");
      await playOnWatchPage(app, server.origin + media.hlsPath);
      await eventually(async () => ((await videoState(app)).currentTime > 3 ? true : undefined), "three seconds of playback");
      const manifests = () => server.requests.filter((request) => request.url === media.hlsPath).length;
      const before = manifests();
      await app.click(await button(app, "Play"));
      await eventually(async () => ((await videoState(app)).currentTime < 2 ? true : undefined), "playback from the start");
      assert.equal(manifests(), before + 1);
      await assertAdvances(app);
    }));

  test("shows the player's error display for a URL that cannot be fetched, and keeps the URL", () =>
    withApp(hlsType, async (app) => {
      await app.navigate("/watch");
      const url = server.origin + "/missing/index.m3u8";
      await playOnWatchPage(app, url);
      const shown = await eventually(async () => (await videoState(app))?.errorDisplay ?? undefined, "the error display");
      assert.match(shown, /could not be played/);
      assert.equal(await app.session.execute("return document.querySelector('[data-testid=watch-url]').value;"), url);
    }));

  test("stops the stream when the page is left", () =>
    withApp(hlsType, async (app) => {
      await app.navigate("/watch");
      await playOnWatchPage(app, server.origin + media.livePath + "?leave=1");
      await assertAdvances(app);
      const reloads = () => server.requests.filter((request) => request.url === media.livePath + "?leave=1").length;
      const playing = reloads();
      await eventually(async () => (reloads() > playing ? true : undefined), "a reload of the live playlist");
      await app.click(await waitForXPath(app, "//*[normalize-space(text())='Source Check']", "the side-menu entry"));
      await eventually(async () => ((await videoState(app)) === null ? true : undefined), "the player to go");
      // A reload already under way may still arrive; after it, the playlist,
      // which the player reloads every two seconds while it plays, is not asked for again.
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const left = reloads();
      await new Promise((resolve) => setTimeout(resolve, 6000));
      assert.equal(reloads(), left);
    }));

  test("measures the time from Play to the first frame of the loopback HLS stream", () =>
    withApp(hlsType, async (app) => {
      const figures = [];
      for (let round = 1; round <= 3; round++) {
        await app.navigate("/watch");
        await startFirstFrameClock(app);
        await playOnWatchPage(app, server.origin + media.hlsPath);
        const marks = await eventually(async () => {
          const seen = await app.session.execute("return window.firstFrameMarks;");
          return seen.playing !== undefined && seen.loadeddata !== undefined && seen.frame !== undefined ? seen : undefined;
        }, "the first frame");
        figures.push({
          round,
          loadeddata: Math.round(marks.loadeddata - marks.click),
          playing: Math.round(marks.playing - marks.click),
          firstFrame: Math.round(marks.frame - marks.click),
        });
      }
      console.log("Play to first frame, loopback HLS (ms):", JSON.stringify(figures));
    }));
});

// A playlist of two channels, the first with a URL that holds "&", "?" and "#".
function playlist(first, second) {
  return [
    "#EXTM3U",
    '#EXTINF:-1 tvg-id="one" group-title="Test",First channel',
    first,
    '#EXTINF:-1 tvg-id="two" group-title="Test",Second channel',
    second,
    "",
  ].join("\n");
}

async function loadPlaylist(app, text) {
  await app.navigate("/check");
  const input = await eventually(async () => (await findAll(app, "textarea"))[0], "the input field");
  await typeText(app, input, text);
  await app.click(await button(app, "Next Step"));
  await eventually(async () => ((await app.session.url()) === appOrigin + "/detail" ? true : undefined), "the detail page");
}

async function playRow(app, position) {
  const buttons = await eventually(async () => {
    const found = await findAll(app, "button[aria-label=play]");
    return found.length > position ? found : undefined;
  }, "the play buttons of the rows");
  await app.click(buttons[position]);
}

describe("the player window", () => {
  test("opens from the detail page and switches to a second channel in place", () =>
    withApp(hlsType, async (app) => {
      const first = server.origin + media.hlsPath + "?token=a&b=c?d#part&e";
      const second = server.origin + media.livePath + "?channel=2";
      await loadPlaylist(app, playlist(first, second));
      const main = await app.session.windowHandle();
      await playRow(app, 0);

      const player = await app.switchToWindowAt("/watch/single");
      const address = new URL(await app.session.url());
      assert.equal(address.searchParams.get("url"), first);
      assert.equal(address.searchParams.get("platform"), "Linux");
      await eventually(async () => ((await findAll(app, "#titlebar-close")).length ? true : undefined), "the title bar");
      assert.equal((await assertAdvances(app)).shown, first);
      assert.ok(server.requests.some((request) => request.url === media.hlsPath + "?token=a&b=c?d"));

      await app.session.switchToWindow(main);
      await playRow(app, 1);
      await app.session.switchToWindow(player);
      await eventually(async () => ((await videoState(app))?.shown === second ? true : undefined), "the second channel");
      await assertAdvances(app);
      assert.equal(new URL(await app.session.url()).searchParams.get("url"), first, "the window was not reopened");
      assert.equal((await app.session.windowHandles()).length, 2, "no second player window");
      assert.ok(server.requests.some((request) => request.url === media.livePath + "?channel=2"));
    }));

  test("closes with its title strip's close button, stops its stream and leaves the main window running", () =>
    withApp(hlsType, async (app) => {
      const live = server.origin + media.livePath + "?closing=1";
      await loadPlaylist(app, playlist(live, server.origin + media.tsPath));
      const main = await app.session.windowHandle();
      await playRow(app, 0);
      await app.switchToWindowAt("/watch/single");
      await assertAdvances(app);

      // The window goes away while the driver still handles the click.
      await app.click(await app.find("#titlebar-close")).catch(() => {});
      await eventually(async () => ((await app.session.windowHandles()).length === 1 ? true : undefined), "the player window to close");
      await app.session.switchToWindow(main);
      assert.equal(await app.invoke("is_window_open", { label: "watch" }), false);
      assert.equal(await app.invoke("now_mod"), 1, "the main window still answers");

      // A live playlist is fetched again every few seconds while it plays; a
      // disposed player fetches nothing more.
      const fetched = () => server.requests.filter((request) => request.url.startsWith(media.livePath + "?closing=1")).length;
      const atClose = fetched();
      await new Promise((resolve) => setTimeout(resolve, 6000));
      assert.equal(fetched(), atClose, "no request of the closed player's stream after it closed");
    }));

  test("plays with the stored player source video/mp2t", () =>
    withApp(tsType, async (app) => {
      await loadPlaylist(app, playlist(server.origin + media.tsPath + "?n=1&m=2", server.origin + media.tsPath));
      await playRow(app, 0);
      await app.switchToWindowAt("/watch/single");
      await assertAdvances(app);
      const src = await app.session.execute("return document.querySelector('video').getAttribute('src');");
      assert.equal(src, server.origin + media.tsPath + "?n=1&m=2");
    }));
});
