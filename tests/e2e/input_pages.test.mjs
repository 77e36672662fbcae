// The frame and the input page end to end: the real window under Xvfb,
// driven by WebKitWebDriver with native clicks and key presses.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { makeUser, startDisplay } from "./lib/app.mjs";
import { eventually } from "./lib/processes.mjs";
import { button, elementProperty, elementText, path, settled, textsOf, typeText, waitForXPath, withApp } from "./lib/page.mjs";
import { startPlaylistServer } from "./fixtures/input/playlist_server.mjs";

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

// Types the text into the input field and presses "Next Step", both natively.
async function submitInput(app, text) {
  const field = await inputField(app);
  await app.click(field);
  if (text !== "") {
    await typeText(app, field, text);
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

  for (const [what, text] of [
    ["an empty field", ""],
    ["a field of blanks and line breaks only", "   \n\n \n  "],
  ]) {
    test(`${what} shows the parse-error toast and stays on the page`, () =>
      withFreshApp(async (app) => {
        await submitInput(app, text);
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
