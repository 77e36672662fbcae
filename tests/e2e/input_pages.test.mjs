// The frame and the input page end to end: the real window under Xvfb,
// driven by WebKitWebDriver with native clicks and key presses.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { makeUser, startDisplay } from "./lib/app.mjs";
import { eventually } from "./lib/processes.mjs";
import { button, chooseOption, elementProperty, elementText, openSelect, pasteText, path, pressAt, settled, textsOf, typeText, waitForStartUp, waitForXPath, withApp } from "./lib/page.mjs";
import { startPlaylistServer } from "./fixtures/input/playlist_server.mjs";

const elementKey = "element-6066-11e4-a52e-4f735466cecf";
const fixtures = join(import.meta.dirname, "fixtures/input");
const parseError = "未成功解析到数据，请检查输入";
const englishMenu = ["Source Check", "Public Source", "Watch Online", "Background Tasks", "System Settings"];

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

// One app for a fresh user, removed with its folders afterwards.
async function withFreshApp(run) {
  const user = makeUser();
  try {
    return await withApp({ display: display.display, user }, run);
  } finally {
    user.remove();
  }
}

function inputField(app) {
  return waitForXPath(app, "//main//textarea[not(@aria-hidden)]", "the input field");
}

// Puts the text into the input field by a native paste (or by typing it) and
// presses "Next Step" with a native click.
async function submitInput(app, text, { typed = false } = {}) {
  const field = await inputField(app);
  if (typed) {
    await app.click(field);
    if (text !== "") {
      await typeText(app, field, text);
    }
  } else {
    await pasteText(app, field, text);
  }
  await app.click(await button(app, "Next Step"));
}

// The channel table's row count, as the table announces it (its header row excluded).
function tableRowCount(app) {
  return app.session.execute(
    "const grid = document.querySelector('[role=grid]'); return grid ? Number(grid.getAttribute('aria-rowcount')) - 1 : null;",
  );
}

async function shownRows(app) {
  return (await app.invoke("ctx.snapshot")).showM3uBody.replace;
}

async function waitForDetail(app) {
  await eventually(async () => ((await path(app)) === "/detail" ? true : undefined), "the detail page");
  await waitForXPath(app, "//*[@role='row'][@data-index]", "the first table row");
}

describe("the frame", () => {
  test("the start page shows the header Source Check and, once now_mod answered, the five English menu entries", () =>
    withFreshApp(async (app) => {
      assert.equal(await path(app), "/");
      assert.equal(await app.invoke("now_mod"), 1);
      assert.deepEqual(await settled(() => textsOf(app, ".side-bar [role=button]"), englishMenu), englishMenu);
      assert.deepEqual(await textsOf(app, "main h1"), ["Source Check"]);
      const field = await inputField(app);
      assert.equal(await elementProperty(app, field, "placeholder"), "Please enter the data to be checked");
    }));
});

describe("the input page", () => {
  const m3uText = [
    "#EXTM3U",
    '#EXTINF:-1 tvg-id="a" tvg-logo="" group-title="News",Alpha',
    "http://127.0.0.1:9/alpha.m3u8",
    '#EXTINF:-1 tvg-id="b" tvg-logo="" group-title="News",Beta',
    "http://127.0.0.1:9/beta.m3u8",
    '#EXTINF:-1 tvg-id="c" tvg-logo="" group-title="Music",Gamma',
    "http://127.0.0.1:9/gamma.m3u8",
    '#EXTINF:-1 tvg-id="a2" tvg-logo="" group-title="News",Alpha again',
    "http://127.0.0.1:9/alpha.m3u8",
  ].join("\n");

  // Each form, the text to type (given the playlist server) and the rows it must load.
  const forms = [
    {
      form: "M3U text (a repeated link is loaded once)",
      text: () => m3uText,
      rows: [
        { name: "Alpha", groupTitle: "News" },
        { name: "Beta", groupTitle: "News" },
        { name: "Gamma", groupTitle: "Music" },
      ],
    },
    {
      form: "two playlist URLs (the union of both playlists)",
      text: (server) => [server.url("/news.m3u"), server.url("/sports.m3u")].join(","),
      rows: [
        { name: "News One", groupTitle: "News" },
        { name: "News Two", groupTitle: "News" },
        { name: "Shared Channel", groupTitle: "News" },
        { name: "Sports One", groupTitle: "Sports" },
        { name: "Sports Two", groupTitle: "Sports" },
      ],
      fetched: ["/news.m3u", "/sports.m3u"],
    },
    {
      form: "comma-separated stream links",
      text: () => "http://127.0.0.1:9/one.m3u8,http://127.0.0.1:9/two.m3u8,http://127.0.0.1:9/three.m3u8",
      rows: [
        { name: "channel 0", groupTitle: "Undefined" },
        { name: "channel 1", groupTitle: "Undefined" },
        { name: "channel 2", groupTitle: "Undefined" },
      ],
    },
    {
      form: '"name,link" lines under a group line',
      text: () => "Sports,#genre#\nESPN,http://127.0.0.1:9/espn\nEurosport,http://127.0.0.1:9/eurosport",
      rows: [
        { name: "ESPN", groupTitle: "Sports" },
        { name: "Eurosport", groupTitle: "Sports" },
      ],
    },
  ];

  let server;
  before(async () => {
    server = await startPlaylistServer({
      "/news.m3u": readFileSync(join(fixtures, "news.m3u"), "utf8"),
      "/sports.m3u": readFileSync(join(fixtures, "sports.m3u"), "utf8"),
    });
  });
  after(async () => {
    await server?.close();
  });

  for (const { form, text, rows, fetched = [] } of forms) {
    test(`${form} reaches /detail with ${rows.length} channels`, () =>
      withFreshApp(async (app) => {
        server.requests.length = 0;
        await submitInput(app, text(server));
        await waitForDetail(app);
        assert.equal(await tableRowCount(app), rows.length);
        const shown = await shownRows(app);
        assert.deepEqual(shown.map(({ name, groupTitle }) => ({ name, groupTitle })), rows);
        assert.deepEqual([...server.requests].sort(), fetched);
      }));
  }

  test("a second press while the playlists are still loading starts no second load", () =>
    withFreshApp(async (app) => {
      server.requests.length = 0;
      server.hold();
      try {
        await submitInput(app, server.url("/news.m3u"));
        await eventually(async () => (server.requests.length > 0 ? true : undefined), "the playlist request");
        const next = await button(app, "Next Step");
        assert.equal(await elementProperty(app, next, "disabled"), true);
        await pressAt(app, next);
      } finally {
        server.release();
      }
      await waitForDetail(app);
      assert.deepEqual(server.requests, ["/news.m3u"]);
      assert.equal(await tableRowCount(app), 3);
    }));

  for (const [what, text] of [
    ["an empty field", ""],
    ["a field of blanks and line breaks only", "   \n\n \n  "],
  ]) {
    test(`${what} shows the parse-error toast and stays on the page`, () =>
      withFreshApp(async (app) => {
        await submitInput(app, text, { typed: true });
        const alert = await waitForXPath(app, "//*[@role='alert']", "the error toast");
        // The toast fades in: its text counts as shown once it is drawn.
        assert.equal(await settled(() => elementText(app, alert), parseError), parseError);
        assert.equal(await path(app), "/");
        assert.deepEqual(await textsOf(app, "main h1"), ["Source Check"]);
        // Busy is cleared, so the user can correct the text and press Next again.
        const next = await button(app, "Next Step");
        assert.equal(await elementProperty(app, next, "disabled"), false);
        assert.deepEqual(await shownRows(app), []);
      }));
  }
});

// A playlist of `count` distinct channels in 50 groups, about 110 characters each.
function generatedPlaylist(count) {
  const lines = ["#EXTM3U"];
  for (let i = 0; i < count; i++) {
    lines.push(`#EXTINF:-1 tvg-id="c${i}" tvg-logo="" group-title="Group ${i % 50}",Channel ${i}`, `http://127.0.0.1:9/live/${i}.m3u8`);
  }
  return lines.join("\n");
}

// Presses "Next Step" natively and measures, inside the page, the time from
// the press to the frame after the one in which the first table row appeared,
// when the first rows arrived on the way (which splits that time into the
// host's part and the drawing), and when the table held all `count` rows.
async function timeNextToDrawnTable(app, count) {
  const next = await button(app, "Next Step");
  await app.session.execute(
    `const [next, count] = arguments;
     const timing = (window.e2eTiming = {});
     next.addEventListener("click", () => { timing.pressed = performance.now(); }, { capture: true, once: true });
     const stop = window.streamsift.on("patch", (patch) => {
       if (!patch.showM3uBody?.replace?.length) return;
       timing.rows = performance.now();
       stop();
     });
     const look = (now) => {
       if (timing.committed === undefined && document.querySelector("[role=row][data-index]")) timing.committed = now;
       else if (timing.committed !== undefined && timing.drawn === undefined) timing.drawn = performance.now();
       const grid = document.querySelector("[role=grid]");
       if (grid && Number(grid.getAttribute("aria-rowcount")) - 1 >= count) timing.whole = performance.now();
       else requestAnimationFrame(look);
     };
     requestAnimationFrame(look);`,
    { [elementKey]: next },
    count,
  );
  await app.click(next);
  const timing = await eventually(
    async () => {
      const seen = await app.session.execute("return window.e2eTiming;");
      return seen.whole === undefined ? undefined : seen;
    },
    "every row in the table",
    300000,
  );
  const { pressed, rows, drawn, whole } = timing;
  return { total: (drawn ?? whole) - pressed, host: rows - pressed, draw: (drawn ?? whole) - rows, whole: whole - pressed };
}

function describeTiming(label, { total, host, draw, whole }) {
  const ms = (value) => `${Math.round(value)} ms`;
  return `${label}: Next to first row drawn ${ms(total)} (until the first rows arrive ${ms(host)}, ` +
    `route change and drawing ${ms(draw)}), every row in the table after ${ms(whole)}`;
}

describe("the public-source page", () => {
  const sourceSelect = "//main//*[@role='combobox']";
  // Stored settings whose one custom link has no URL, as a dialog line without a comma gives.
  const settingsWithoutUrl = JSON.stringify({
    httpRequestTimeout: 8000,
    customLink: [{ name: "no link" }],
    concurrent: 1,
    language: "en",
    privateHost: "",
    playerSource: "application/x-mpegURL",
  });

  test("a window that opens on it lists the stored custom links after the built-in entries", () =>
    withFreshApp(async (app) => {
      const stored = JSON.parse(settingsWithoutUrl);
      stored.customLink = [
        { name: "star movies", url: "http://127.0.0.1:9/movies.m3u" },
        { name: "star plus", url: "http://127.0.0.1:9/plus.m3u" },
      ];
      await app.session.execute("localStorage.setItem('settings', arguments[0]);", JSON.stringify(stored));
      // The page is loaded afresh on /public, so it opens while the window
      // starts up and the stored settings may arrive after it; each load is a
      // new chance for them to come late.
      for (let load = 0; load < 5; load++) {
        await app.navigate("/public");
        await waitForStartUp(app);
        assert.deepEqual(
          await openSelect(app, sourceSelect),
          ["🇨🇳 China", "🇯🇵 Japan", "🇰🇵 North Korea", "🇰🇷 South Korea", "star movies", "star plus"],
          `load ${load + 1}`,
        );
      }
    }));

  for (const { what, choice } of [
    { what: "with no entry chosen", choice: null },
    { what: "with a custom link that has no URL", choice: "no link" },
  ]) {
    test(`Next ${what} leaves the page as it was, without a message`, () =>
      withFreshApp(async (app) => {
        await app.session.execute("localStorage.setItem('settings', arguments[0]);", settingsWithoutUrl);
        await app.navigate("/public");
        await waitForStartUp(app);
        if (choice) {
          await openSelect(app, sourceSelect);
          await chooseOption(app, choice);
        }
        const next = await button(app, "Next Step", "//main");
        await app.click(next);
        // Busy is cleared once the load has failed; only then is the outcome known.
        await eventually(async () => ((await textsOf(app, "main [aria-label=busy]")).length === 0 ? true : undefined), "busy to clear");
        assert.equal(await elementProperty(app, next, "disabled"), false);
        assert.equal(await path(app), "/public");
        assert.deepEqual(await textsOf(app, "[role=alert]"), []);
        assert.deepEqual(await shownRows(app), []);
      }));
  }
});

describe("the time from Next to the drawn detail page", () => {
  const channels = 100000;

  test(`${channels} pasted channels (printed, not asserted)`, (t) =>
    withFreshApp(async (app) => {
      const text = generatedPlaylist(channels);
      const figures = [];
      // The first load of a window also pays for one-time work (the web
      // view's first composited frame, the detail page's first styles); the
      // second, after going back to the input page, shows the steady cost.
      for (const label of ["first load in the window", "second load"]) {
        if (figures.length > 0) {
          await app.click(await button(app, "Source Check", "//nav"));
          await eventually(async () => ((await path(app)) === "/check" ? true : undefined), "the input page");
        }
        await pasteText(app, await inputField(app), text);
        const timing = await timeNextToDrawnTable(app, channels);
        assert.equal(await tableRowCount(app), channels);
        figures.push(describeTiming(label, timing));
      }
      for (const figure of figures) {
        t.diagnostic(figure);
      }
    }));
});
