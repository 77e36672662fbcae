#!/usr/bin/env node
// Figures of the detail page in the real window: the built app under Xvfb,
// driven by WebKitWebDriver, every action a native click or key press.
// Times are taken inside the page with performance.now() and
// requestAnimationFrame; the figures are printed, never judged.
//
//   node bench/detail_window.mjs [--rows 100000] [--check-links 10000] [--concurrent 10] [--clicks 10]
//
// STREAMSIFT_BIN names the app binary (default build/bin/streamsift).
import { parseArgs } from "node:util";
import { App, makeUser, startDisplay } from "../tests/e2e/lib/app.mjs";
import { eventually } from "../tests/e2e/lib/processes.mjs";
import { startLinkServer } from "../tests/e2e/fixtures/detail/link_server.mjs";

const elementKey = "element-6066-11e4-a52e-4f735466cecf";
const { values: options } = parseArgs({
  options: {
    rows: { type: "string", default: "100000" },
    "check-links": { type: "string", default: "10000" },
    concurrent: { type: "string", default: "10" },
    clicks: { type: "string", default: "10" },
  },
});
const rowCount = Number(options.rows);
const checkLinks = Number(options["check-links"]);
const concurrent = Number(options.concurrent);
const clickCount = Number(options.clicks);

// The page-side probe: frame times, the time of each native click, and the
// patches as they arrive (after the channel's JSON.parse and the store's apply).
const probeScript = `
  if (window.detailProbe) return;
  const probe = { frames: [], clicks: [], patches: [], framesOn: false };
  window.detailProbe = probe;
  // The press, not the click: it is the first the page hears of a native click.
  document.addEventListener("mousedown", () => probe.clicks.push(performance.now()), true);
  window.streamsift.on("patch", (patch) => probe.patches.push({ at: performance.now(), patch }));
  const tick = (now) => {
    if (probe.framesOn) probe.frames.push(now);
    for (const waiter of probe.waiters.splice(0)) waiter(now);
    requestAnimationFrame(tick);
  };
  probe.waiters = [];
  requestAnimationFrame(tick);
`;

// Builds an M3U text of `count` channels in the page, so that ten megabytes
// need not cross WebDriver, and pastes it into the input page's text area
// through the page's own paste handling, as a paste from the clipboard goes.
const fillInputScript = `
  const [count, base, kind] = arguments;
  const parts = ["#EXTM3U"];
  for (let n = 1; n <= count; n++) {
    parts.push('#EXTINF:-1 tvg-id="id' + n + '" tvg-logo="' + base + '/logo/' + (n % 500) + '.png" group-title="Group ' + (n % 50) + '",Channel ' + n + ' News');
    parts.push(base + "/" + kind + "/" + n + ".m3u8");
  }
  const area = document.querySelector("textarea");
  const text = parts.join("\\n");
  const clipboardData = new DataTransfer();
  clipboardData.setData("text/plain", text);
  area.focus();
  area.dispatchEvent(new ClipboardEvent("paste", { clipboardData, bubbles: true, cancelable: true }));
  if (text.length > 1e6 && area.value.length >= text.length) throw new Error("the paste was not held beside the field");
  return parts.length;
`;

// Resolves, once `ready()` holds in a frame, with that frame's time. The
// script runs asynchronously so the WebDriver session stays free for clicks:
// it records its answer in window.detailProbe.result, which the caller polls.
const awaitFrameScript = `
  const [source, name] = arguments;
  const ready = new Function(source);
  const probe = window.detailProbe;
  delete probe[name];
  const look = (now) => {
    if (ready()) probe[name] = now;
    else probe.waiters.push(look);
  };
  probe.waiters.push(look);
`;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function ms(value) {
  return value.toFixed(1).padStart(8) + " ms";
}

class Bench {
  constructor(app) {
    this.app = app;
  }

  execute(script, ...args) {
    return this.app.session.execute(script, ...args);
  }

  async all(using, value) {
    const found = await this.app.session.command("POST", "/elements", { using, value });
    return found.map((element) => element[elementKey]);
  }

  button(text) {
    return eventually(async () => (await this.all("xpath", `//button[normalize-space(.)=${JSON.stringify(text)}]`))[0], `a button "${text}"`);
  }

  // Starts watching for the first frame in which `condition` (a function body) holds.
  watch(name, condition) {
    return this.execute(awaitFrameScript, condition, name);
  }

  // The frame time recorded by watch(name), once there is one.
  seen(name, limit = 120000) {
    return eventually(async () => (await this.execute("return window.detailProbe[arguments[0]];", name)) ?? undefined, name, limit);
  }

  lastClick() {
    return this.execute("return window.detailProbe.clicks.at(-1);");
  }

  // The patches that arrived after `since`: when, how many rows, how many bytes.
  patchesSince(since) {
    return this.execute(
      `const since = arguments[0];
       return window.detailProbe.patches.filter((entry) => entry.at > since).map((entry) => {
         const text = JSON.stringify(entry.patch);
         const started = performance.now();
         JSON.parse(text);
         const change = entry.patch.showM3uBody;
         const rows = change ? (change.replace ?? change.append ?? change.update ?? change.remove).length : 0;
         return { at: entry.at, bytes: text.length, rows, kind: change ? Object.keys(change)[0] : "fields", parse: performance.now() - started };
       });`,
      since,
    );
  }

  async clickAndTime(element, name, condition) {
    await this.watch(name, condition);
    await this.app.click(element);
    const frame = await this.seen(name);
    const click = await this.lastClick();
    return { click, frame, elapsed: frame - click };
  }

  // Drops the patches kept so far. A kept replace patch of 100 000 rows holds
  // the page's heap at twice its size, which slows every later collection and
  // so every later figure.
  forgetPatches() {
    return this.execute("window.detailProbe.patches = [];");
  }

  printPatches(patches, since) {
    const line = (patch) =>
      `${String(patch.rows).padStart(7)} rows ${(patch.bytes / 1e6).toFixed(2).padStart(7)} MB  arrived ${ms(patch.at - since)} after the click`;
    for (const patch of patches.filter((entry) => entry.kind !== "append")) {
      console.log(`    patch ${patch.kind.padEnd(7)} ${line(patch)}, JSON.parse alone ${ms(patch.parse)}`);
    }
    const appends = patches.filter((entry) => entry.kind === "append");
    if (appends.length > 0) {
      const rows = appends.reduce((sum, patch) => sum + patch.rows, 0);
      console.log(`    ${appends.length} patches of append, ${rows} rows in all; the last ${line(appends.at(-1))}`);
    }
  }
}

async function loadThroughInputPage(bench, count, base, kind = "ok") {
  const app = bench.app;
  await eventually(async () => ((await bench.all("css selector", "textarea")).length ? true : undefined), "the input page");
  await bench.execute(fillInputScript, count, base, kind);
  const timing = await bench.clickAndTime(await bench.button("Next Step"), "loaded", "return !!document.querySelector('[role=row][data-index]');");
  await eventually(async () => ((await app.session.url()).endsWith("/detail") ? true : undefined), "the detail page");
  return timing;
}

async function measureLoad(bench, base) {
  console.log(`load of ${rowCount} rows through the input page (click on Next to the first frame with rows):`);
  const timing = await loadThroughInputPage(bench, rowCount, base);
  console.log(`  first paint ${ms(timing.elapsed)}`);
  bench.printPatches(await bench.patchesSince(timing.click), timing.click);
  await bench.forgetPatches();
}

async function measureSearch(bench) {
  console.log(`Search round trip on ${rowCount} rows (click on Search to the first frame showing the new rows):`);
  const field = (await bench.all("css selector", "[data-testid=check-toolbar] input[type=text]"))[0];
  const search = await bench.button("Search");
  const times = { keyword: [], none: [] };
  for (let round = 0; round < 3; round++) {
    await bench.app.click(field);
    await bench.app.type(field, "channel 7");
    await bench.app.click(await bench.button("keyword"));
    await bench.forgetPatches();
    const narrowed = await bench.clickAndTime(search, "narrowed", "const first = document.querySelector('[role=row][data-index]'); return !!first && first.textContent.startsWith('1 - Channel 7 News');");
    times.keyword.push(narrowed);
    await bench.app.click((await bench.all("css selector", "[data-testid=filter-summary] .MuiChip-deleteIcon"))[0]);
    await bench.forgetPatches();
    const whole = await bench.clickAndTime(search, "whole", "const first = document.querySelector('[role=row][data-index]'); return !!first && first.textContent.startsWith('1 - Channel 1 News');");
    times.none.push(whole);
  }
  const report = (label, entries) => {
    const elapsed = entries.map((entry) => entry.elapsed);
    console.log(`  ${label.padEnd(44)} median ${ms(median(elapsed))}, max ${ms(Math.max(...elapsed))} over ${elapsed.length}`);
  };
  report('keyword "channel 7" (11 111 rows kept):', times.keyword);
  report(`no filter (all ${rowCount} rows back):`, times.none);
  const last = times.none.at(-1);
  bench.printPatches(await bench.patchesSince(last.click), last.click);
  // The rest of the list comes in parts the page asks for; the table is whole
  // when its body is as tall as every row.
  await eventually(
    async () => ((await bench.execute("return document.querySelector('[data-testid=channel-table-body]').scrollHeight;")) >= rowCount * 80 ? true : undefined),
    "every row in the table",
  );
  const whole = await bench.execute("return performance.now();");
  console.log(`  all ${rowCount} rows in the table within ${ms(whole - last.click)} of the last click`);
  await bench.forgetPatches();
}

// Frame intervals while the table body scrolls, by native wheel actions when
// the driver has them, else by scrollTop steps taken in animation frames.
async function measureScroll(bench) {
  const body = (await bench.all("css selector", "[data-testid=channel-table-body]"))[0];
  await bench.execute("window.detailProbe.frames = []; window.detailProbe.framesOn = true;");
  let how = "WebDriver wheel actions";
  try {
    const actions = [];
    for (let step = 0; step < 60; step++) {
      actions.push({ type: "scroll", x: 0, y: 0, deltaX: 0, deltaY: 240, duration: 16, origin: { [elementKey]: body } });
    }
    await bench.app.session.command("POST", "/actions", { actions: [{ type: "wheel", id: "wheel", actions }] });
    const top = await bench.execute("return arguments[0].scrollTop;", { [elementKey]: body });
    if (top === 0) throw new Error("the wheel actions did not scroll the table");
  } catch (error) {
    how = `scrollTop steps in animation frames (wheel actions failed: ${error.message})`;
    await bench.app.session.executeAsync(
      `const [body, done] = arguments;
       let steps = 0;
       const step = () => { body.scrollTop += 240; if (++steps < 120) requestAnimationFrame(step); else done(); };
       requestAnimationFrame(step);`,
      { [elementKey]: body },
    );
  }
  // A jump far down the list, as a dragged scroll bar makes.
  await bench.app.session.executeAsync(
    `const [body, done] = arguments;
     let steps = 0;
     const step = () => { body.scrollTop += body.scrollHeight / 40; if (++steps < 30) requestAnimationFrame(step); else done(); };
     requestAnimationFrame(step);`,
    { [elementKey]: body },
  );
  const frames = await bench.execute("window.detailProbe.framesOn = false; return window.detailProbe.frames;");
  const gaps = frames.slice(1).map((at, position) => at - frames[position]);
  console.log(`scrolling the table of ${rowCount} rows by ${how}, then 30 jumps of 1/40 of the list:`);
  console.log(`  ${frames.length} frames, median interval ${ms(median(gaps))}, longest ${ms(Math.max(...gaps))}, ${gaps.filter((gap) => gap > 50).length} over 50 ms`);
}

async function measureClicksDuringCheck(bench, base) {
  // Back to the input page through the side menu, which keeps the page (a reload would ask first).
  await bench.app.click((await bench.all("xpath", '//*[normalize-space(text())="Source Check"]'))[0]);
  // Links that answer after 50 ms keep the check running through every click.
  await loadThroughInputPage(bench, checkLinks, base, "late");
  console.log(`clicks on a row checkbox while ${checkLinks} links are checked, ${concurrent} at a time (click to the first frame showing the new tick):`);
  await bench.execute("window.detailProbe.frames = []; window.detailProbe.framesOn = true;");
  await bench.app.click(await bench.button("Start checking"));
  await bench.execute("window.detailProbe.checkStart = performance.now();");
  const times = [];
  for (let click = 0; click < clickCount; click++) {
    const index = 1 + (click % 5);
    const selector = `[role=row][data-index="${index}"] input[type=checkbox]`;
    const before = await bench.execute("return document.querySelector(arguments[0]).checked;", selector);
    const input = (await bench.all("css selector", selector))[0];
    const timing = await bench.clickAndTime(input, "ticked" + click, `return document.querySelector(${JSON.stringify(selector)}).checked === ${!before};`);
    const progress = await bench.execute("return document.querySelector('[data-testid=check-progress]')?.textContent ?? 'finished';");
    times.push(timing.elapsed);
    console.log(`  click ${String(click + 1).padStart(2)}: ${ms(timing.elapsed)}   (${progress})`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  const runningAtEnd = await bench.execute("return !!document.querySelector('[data-testid=check-progress]');");
  console.log(`  median ${ms(median(times))}, max ${ms(Math.max(...times))}; the check was ${runningAtEnd ? "still running" : "finished"} after the last click`);
  await eventually(async () => ((await bench.all("xpath", '//button[normalize-space(.)="Valid links"]')).length ? true : undefined), "the end of the check", 600000);
  const [frames, started] = await bench.execute("window.detailProbe.framesOn = false; return [window.detailProbe.frames, window.detailProbe.checkStart];");
  const gaps = frames.slice(1).map((at, position) => at - frames[position]);
  const patches = await bench.patchesSince(started);
  console.log(`  the whole check: ${ms(frames.at(-1) - started)}, ${patches.length} patches of median ${(median(patches.map((patch) => patch.bytes)) / 1e3).toFixed(1)} kB, frames: longest ${ms(Math.max(...gaps))}, ${gaps.filter((gap) => gap > 50).length} over 50 ms`);
}

const display = await startDisplay();
const links = await startLinkServer();
links.release();
const user = makeUser();
let app;
try {
  app = await App.start({ display: display.display, user });
  const settings = { httpRequestTimeout: 8000, customLink: [], concurrent, language: "en", privateHost: "", playerSource: "application/x-mpegURL" };
  await app.session.execute("localStorage.setItem('settings', arguments[0]);", JSON.stringify(settings));
  await app.navigate("/");
  const bench = new Bench(app);
  await bench.execute(probeScript);
  await measureLoad(bench, links.base);
  await measureSearch(bench);
  await measureScroll(bench);
  await measureClicksDuringCheck(bench, links.base);
} finally {
  await app?.stop();
  user.remove();
  await links.close();
  await display.stop();
}
