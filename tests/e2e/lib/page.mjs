// Finding, reading and driving the interface's elements in the end-to-end
// tests. Elements are found the way a user finds them, by their visible text
// or accessible name, and pressed with WebDriver's native clicks.
import { App } from "./app.mjs";
import { eventually } from "./processes.mjs";

const elementKey = "element-6066-11e4-a52e-4f735466cecf";

// Starts the app for `user`, runs `run(app)` and stops the app with everything
// it started, whether `run` succeeded or not. The user's folders stay.
export async function withApp({ display, user, ...options }, run) {
  const app = await App.start({ display, user, ...options });
  try {
    return await run(app);
  } finally {
    await app.stop();
  }
}

// An XPath string literal for any text: XPath 1.0 has no escapes, so a text
// holding both kinds of quote is written as concat() of pieces.
export function xpathLiteral(text) {
  if (!text.includes('"')) return `"${text}"`;
  if (!text.includes("'")) return `'${text}'`;
  return "concat(" + text.split('"').map((piece) => `"${piece}"`).join(`, '"', `) + ")";
}

export async function findAll(app, value, using = "css selector") {
  const found = await app.session.command("POST", "/elements", { using, value });
  return found.map((element) => element[elementKey]);
}

// The first element an XPath names, once the page shows one.
export function waitForXPath(app, xpath, what = xpath) {
  return eventually(async () => (await findAll(app, xpath, "xpath"))[0], what);
}

// The button whose visible text (or accessible name) is `text`, inside the
// element that `within` names (an XPath, the whole document by default).
export function button(app, text, within = "") {
  const literal = xpathLiteral(text);
  return waitForXPath(
    app,
    `${within}//*[self::button or @role="button"][normalize-space(.)=${literal} or @aria-label=${literal}]`,
    `a button "${text}"`,
  );
}

// The rendered text of an element, as WebDriver reads it.
export function elementText(app, element) {
  return app.session.command("GET", `/element/${element}/text`);
}

// A DOM property of an element (value, placeholder, disabled ...).
export function elementProperty(app, element, name) {
  return app.session.command("GET", `/element/${element}/property/${name}`);
}

// A native mouse press and release at the centre of an element, whatever the
// element is: unlike an element click, it is also made on a disabled button,
// as a user's click would be.
export async function pressAt(app, element) {
  // WebDriver will neither aim at a disabled element nor measure it, so the
  // page measures it and the press aims at its place.
  const { x, y } = await app.session.execute(
    `const rect = arguments[0].getBoundingClientRect();
     return { x: Math.round(rect.left + rect.width / 2), y: Math.round(rect.top + rect.height / 2) };`,
    { [elementKey]: element },
  );
  await app.session.command("POST", "/actions", {
    actions: [{
      type: "pointer",
      id: "mouse",
      parameters: { pointerType: "mouse" },
      actions: [
        { type: "pointerMove", origin: "viewport", x, y },
        { type: "pointerDown", button: 0 },
        { type: "pointerUp", button: 0 },
      ],
    }],
  });
  await app.session.command("DELETE", "/actions");
}

// Opens the select that `combobox` names (an XPath) with a native click and
// gives its options' texts once the list has settled: it fades in, grows and
// may move into place after it first appears, and a click aimed meanwhile
// lands beside the option.
export async function openSelect(app, combobox, what = combobox) {
  await app.click(await waitForXPath(app, combobox, what));
  let last = null;
  await eventually(async () => {
    const place = await app.session.execute(
      `const list = document.querySelector("[role=listbox]");
       const paper = list && list.closest(".MuiPaper-root");
       if (!paper) return null;
       const style = getComputedStyle(paper);
       const box = paper.getBoundingClientRect();
       return [style.opacity, style.transform, box.left, box.top, box.width, box.height].join(" ");`,
    );
    const settledPlace = place !== null && place === last && place.startsWith("1 none ");
    last = place;
    return settledPlace ? true : undefined;
  }, "the options of " + what);
  return textsOf(app, "[role=listbox] [role=option]");
}

// Chooses an option of the open select with a native click and waits until the list has gone.
export async function chooseOption(app, text) {
  await app.click(await waitForXPath(app, `//*[@role='listbox']//*[@role='option'][normalize-space(.)=${xpathLiteral(text)}]`, "the option " + text));
  // Asked inside the page: WebDriver fails on a list that goes while it looks.
  await eventually(
    async () => ((await app.session.execute("return !document.querySelector('[role=listbox]');")) ? true : undefined),
    "the options to close",
  );
}

// The trimmed texts of the elements a CSS selector names, in document order.
export function textsOf(app, selector) {
  return app.session.execute(
    "return [...document.querySelectorAll(arguments[0])].map((element) => element.textContent.trim());",
    selector,
  );
}

// Waits until `read()` gives a value equal (as JSON) to `expected`, and gives
// the last value read otherwise, so that the caller's assertion shows it.
export async function settled(read, expected, limit = 10000) {
  const wanted = JSON.stringify(expected);
  let last;
  try {
    await eventually(async () => {
      last = await read();
      return JSON.stringify(last) === wanted ? true : undefined;
    }, "a settled value", limit);
  } catch {
    // The caller's assertion reports the difference.
  }
  return last;
}

// Types `text` into an element with native key presses. WebDriver reads a
// line feed as no key at all, so each line break is sent as the Enter key.
export function typeText(app, element, text) {
  return app.type(element, text.replaceAll("\n", "\uE007"));
}

// Pastes `text` into an element the way a user does: the text goes onto the
// desktop's clipboard, then a native Ctrl+V pastes it. The page may write the
// clipboard only while handling a user's action, so the text is put there by
// a listener of the native click that also focuses the element.
export async function pasteText(app, element, text) {
  await app.session.execute(
    `const [text] = arguments;
     window.e2eClipboard = "pending";
     document.addEventListener("click", () => navigator.clipboard.writeText(text).then(
       () => { window.e2eClipboard = "written"; },
       (error) => { window.e2eClipboard = String(error); }), { capture: true, once: true });`,
    text,
  );
  await app.click(element);
  const written = await eventually(async () => {
    const state = await app.session.execute("return window.e2eClipboard;");
    return state === "pending" ? undefined : state;
  }, "the clipboard");
  if (written !== "written") {
    throw new Error("the clipboard was not written: " + written);
  }
  await app.type(element, "\uE009v\uE000");
}

// Waits until the window's start-up has been answered: the title strip is
// drawn only once the run mode has arrived, which comes with the stored
// settings. A page opened by navigation is redrawn then, so tests that act on
// it right away may hold elements that are about to go.
export function waitForStartUp(app) {
  return eventually(
    async () => ((await app.session.execute("const strip = document.querySelector('.titlebar'); return !!strip && getComputedStyle(strip).display !== 'none';")) ? true : undefined),
    "the window's start-up",
  );
}

// The path of the current window's page address.
export async function path(app) {
  return new URL(await app.session.url()).pathname;
}
