// quorvane.html in Debian's Chromium, driven as a user drives it: one table of flows, each in a
// fresh page, each with the viewport, colour scheme and language it names.
// Usage: node web_test.mjs PATH/TO/quorvane.html
import {pathToFileURL} from "node:url";

import {launch} from "./browser.mjs";

const pageUrl = pathToFileURL(process.argv[2]).href;

// The WCAG 2 contrast of the text in a PNG (base64) against its most common colour, measured on
// its pixels in a blank page of its own (the tested page may fetch nothing, not even data:).
let measurer;
async function textContrast(png) {
  return measurer.evaluate(async data => {
    const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + data)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = canvas.getContext("2d");
    g.drawImage(bitmap, 0, 0);
    const pixels = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
      const key = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const lum = key => [16, 8, 0].map(s => ((key >> s) & 255) / 255)
        .map(c => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4))
        .reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
    let background = 0, most = -1;
    for (const [key, n] of counts) if (n > most) [background, most] = [key, n];
    let ratio = 1;
    for (const [key, n] of counts) {
      if (n < 4) continue;
      const [a, b] = [lum(key), lum(background)];
      ratio = Math.max(ratio, (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05));
    }
    return ratio;
  }, png);
}

const value = (page, id) => page.$eval("#" + id, e => e.value ?? e.textContent);

async function typeInto(page, id, text) {
  await page.click("#" + id, {clickCount: 3});  // select what is there (the F boxes' blank)
  await page.keyboard.type(text);
}

const flows = [
  {name: "means BG from the keyboard alone, Space presses, Enter does not", async run(page) {
    // Focus starts in mean1; Tab goes mean1, mean2, MSerror, then the BG button.
    for (const key of ["10", "Tab", "8", "Tab", "4", "Tab"]) {
      if (key === "Tab") await page.keyboard.press("Tab"); else await page.keyboard.type(key);
    }
    expect(await page.evaluate(() => document.activeElement.id), "Command1");
    await page.keyboard.press("Enter");
    expect(await value(page, "Label6"), "");
    await page.keyboard.press("Space");
    expect(await value(page, "Label6"), "1");
    expect(await value(page, "Label7"), "0.4472");
  }},
  {name: "Tab goes through every box and button in reading order", async run(page) {
    const order = ["Text1", "Text2", "Text3", "Command1", "Command2", "Text4", "Text8", "Text5",
                   "Command3", "Command4", "Text6", "Text7", "Command6", "Command7", "ul", "ur",
                   "ll", "lr", "Command5"];
    for (let i = 1; i < order.length; ++i) {
      await page.keyboard.press("Tab");
      expect(await page.evaluate(() => document.activeElement.id), order[i]);
    }
    for (let i = order.length - 2; i >= 0; --i) {
      await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      await page.keyboard.up("Shift");
      expect(await page.evaluate(() => document.activeElement.id), order[i]);
    }
  }},
  {name: "F with one df, then with two: the earlier d is cleared", async run(page) {
    await typeInto(page, "Text4", "9");
    await typeInto(page, "Text8", "1");
    await typeInto(page, "Text5", "28");
    await page.click("#Command3");
    expect([await value(page, "Label14"), await value(page, "Label15")], ["1.0954", "0.4931"]);
    await typeInto(page, "Text4", "4.5");
    await typeInto(page, "Text8", "2");
    await typeInto(page, "Text5", "30");
    await page.click("#Command4");
    expect([await value(page, "Label14"), await value(page, "Label15")], ["", "0.4803"]);
  }},
  {name: "2 x 2 table and chi-square", async run(page) {
    for (const [id, v] of [["ul", "20"], ["ur", "10"], ["ll", "10"], ["lr", "20"],
                           ["Text6", "3.84"], ["Text7", "100"]]) await typeInto(page, id, v);
    await page.click("#Command5");
    await page.click("#Command7");
    expect([await value(page, "Label24"), await value(page, "Label21"), await value(page, "Label22")],
           ["6.666", "0.3333", "0.1923"]);
  }},
  {name: "an error shows the dialog; OK leaves every text as it was", async run(page) {
    await typeInto(page, "Text1", "10");
    await page.click("#Command3");  // the F boxes hold a blank: type mismatch
    const dialog = await page.$eval("#error", d => ({
      open: d.open, title: d.querySelector("h1").textContent,
      text: d.querySelector("p").textContent, buttons: d.querySelectorAll("button").length}));
    expect(dialog, {open: true, title: "Quorvane", text: "Run-time error '13':\n\nType mismatch",
                    buttons: 1});
    await page.keyboard.press("Enter");
    expect(await page.$eval("#error", d => d.open), false);
    expect([await value(page, "Text1"), await value(page, "Text4"), await value(page, "Label14")],
           ["10", " ", ""]);
  }},
  {name: "a long result is shown whole", async run(page) {
    await typeInto(page, "Text1", "1E+10");
    await typeInto(page, "Text2", "192.182");
    await typeInto(page, "Text3", "60.4");
    await page.click("#Command1");
    expect(await value(page, "Label6"), "1286712490.6561");
    expect(await page.$eval("#Label6", e =>
        e.scrollWidth <= e.clientWidth + 1 && e.scrollHeight <= e.clientHeight + 1), true);
  }},
  {name: "de-DE types and shows decimal commas, the picture too", language: "de-DE",
   async run(page) {
    await typeInto(page, "Text1", "5,5");
    await typeInto(page, "Text2", "4,25");
    await typeInto(page, "Text3", "2,3");
    await page.click("#Command1");
    expect([await value(page, "Label6"), await value(page, "Label7")], ["0,8242", "0,381"]);
    expect((await page.$eval("#Image1", e => e.getAttribute("aria-label"))).endsWith(
        ",05 = 3,84; ,025 = 5,02; ,01 = 6,63; ,005 = 7,88; ,001 = 10,83"), true);
  }},
  {name: "dark mode: every text readable, measured on pixels", scheme: "dark", async run(page) {
    for (const id of ["Text1", "Text2", "Text3"]) await typeInto(page, id, "12");
    await page.click("#Command1");
    for (const id of ["Label6", "Label7", "Label1", "Label16", "Text1", "Label25", "Command1"]) {
      const png = await (await page.$("#" + id)).screenshot({encoding: "base64"});
      const ratio = await textContrast(png);
      if (ratio < 4.5) throw new Error(`${id}: contrast ${ratio.toFixed(2)}:1`);
    }
  }},
  {name: "a 360-pixel phone: every control reachable and readable", viewport: [360, 640],
   async run(page) {
    const small = await page.$$eval("#Form1 > *", all => all.filter(e => {
      // One wider than the screen is read by scrolling along it from its start.
      const wide = e.getBoundingClientRect().width > innerWidth;
      e.scrollIntoView({block: "center", inline: wide ? "start" : "center"});
      const r = e.getBoundingClientRect();
      const visible = r.left >= 0 && r.top >= 0 && r.bottom <= innerHeight &&
                      (wide || r.right <= innerWidth);
      const size = parseFloat(getComputedStyle(e).fontSize);
      return !visible || (e.tagName !== "CANVAS" && e.id !== "Label16" && size < 9);
    }).map(e => e.id));
    expect(small, []);
  }},
  {name: "the inlined face is the one shown", async run(page) {
    expect(await page.evaluate(() => ["bold 14px 'Quorvane Sans'", "14px 'Quorvane Sans'"].map(
        f => document.fonts.check(f))), [true, true]);
    expect(await page.$eval("#Label1", e => getComputedStyle(e).fontFamily.split(",")[0]),
           '"Quorvane Sans"');
  }},
  {name: "results are live regions with their value, selectable whole", async run(page) {
    expect(await page.$$eval("output", all => all.length), 7);
    await typeInto(page, "Text6", "10");
    await typeInto(page, "Text7", "40");
    await page.click("#Command7");
    const label = await page.$("#Label22");
    const box = await label.boundingBox();
    await page.mouse.click(box.x + 2, box.y + box.height / 2, {clickCount: 2});
    expect(await page.evaluate(() => getSelection().toString()), "0.4472");
    expect(await page.$eval("#Label22", e => e.getAttribute("aria-description")),
           "r, from chi-square and N");
  }},
];

function expect(got, want) {
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    throw new Error(`got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
  }
}

const browser = await launch();
measurer = await browser.newPage();
let failed = 0;
for (const flow of flows) {
  const page = await browser.newPage();
  const leaks = [];
  page.on("request", r => {
    if (!/^(file|data):/.test(r.url())) leaks.push(r.url());
  });
  page.on("pageerror", e => leaks.push("page error: " + e.message));
  await page.evaluateOnNewDocument(() => {
    document.addEventListener("securitypolicyviolation",
                              e => console.error("blocked: " + e.blockedURI));
  });
  page.on("console", m => {
    if (m.type() === "error") leaks.push(m.text());
  });
  if (flow.language) {
    await page.evaluateOnNewDocument(l => {
      Object.defineProperty(navigator, "language", {get: () => l});
    }, flow.language);
  }
  await page.emulateMediaFeatures([{name: "prefers-color-scheme", value: flow.scheme || "light"}]);
  const [width, height] = flow.viewport || [800, 420];
  await page.setViewport({width, height});
  try {
    await page.goto(pageUrl);
    await page.waitForSelector("#status[data-drawn=true]", {timeout: 15000});
    await flow.run(page);
    // Nothing left the page and nothing was stored.
    expect(leaks, []);
    expect(await page.evaluate(() => localStorage.length + sessionStorage.length +
                                     document.cookie.length), 0);
    console.log("PASS  " + flow.name);
  } catch (error) {
    ++failed;
    console.log("FAIL  " + flow.name + ": " + error.message);
  }
  await page.close();
}
await browser.close();
console.log(`${flows.length - failed} of ${flows.length} flows passed`);
process.exit(failed ? 1 : 0);
