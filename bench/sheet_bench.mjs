// The page with its study sheet in headless Chromium, side by side in one run with a baseline
// page (the calculator before the sheet, built from an earlier commit): both pages' sizes; the
// calculator's start (navigation to its first calculation able to run), medians of alternating
// loads; a keystroke in a sheet of 1,000 studies until its results and the plot are painted (one
// as typing goes, one that widens the plot's axis);
// and opening a file of 10,000 studies until the sheet is painted.
// Usage: node bench/sheet_bench.mjs build/web/quorvane.html BASELINE.html [ROUNDS]
import {readFileSync} from "node:fs";
import {pathToFileURL} from "node:url";

import {launch} from "../tests/web/browser.mjs";

const [file, baseline] = process.argv.slice(2, 4);
const rounds = Number(process.argv[4] || 21);
const median = v => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const browser = await launch();

async function load(path) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 1200, height: 800});
  await page.goto(pathToFileURL(path).href);
  await page.waitForSelector("#status[data-ready=true]", {polling: "mutation"});
  const ms = await page.evaluate(() => performance.getEntriesByName("ready")[0].startTime);
  return {page, context, ms};
}

const ready = [], baseReady = [];
for (let i = 0; i < rounds; ++i) {
  for (const [path, list] of [[file, ready], [baseline, baseReady]]) {
    const {context, ms} = await load(path);
    list.push(ms);
    await context.close();
  }
}

// Studies of two groups from means and SDs, a seeded generator.
function studies(k) {
  let seed = 7;
  const random = () => (seed = (seed * 16807) % 2147483647) / 2147483647;
  const lines = ["study,m1i,m2i,sd1i,sd2i,n1i,n2i"];
  for (let i = 1; i <= k; ++i) {
    lines.push([`Study ${i}`, (40 + 20 * random()).toFixed(2), (40 + 20 * random()).toFixed(2),
                (1 + 10 * random()).toFixed(2), (1 + 10 * random()).toFixed(2),
                2 + Math.floor(200 * random()), 2 + Math.floor(200 * random())].join(","));
  }
  return lines.join("\n") + "\n";
}

const {page, context} = await load(file);
page.on("dialog", d => d.accept());
await page.click("#view-studies");
await page.waitForSelector("#sheet[data-ready=true]", {timeout: 30000});
// Opening: until every study is computed and the first studies and the plot are painted; the
// rest of the rows are made as the sheet is scrolled to them, which the 1,000-study sheet below
// is, to its end.
const opening = [];
for (let i = 0; i < 3; ++i) {
  opening.push(await page.evaluate(async text => {
    const start = performance.now();
    await window.quorvaneSheet.open("studies.csv", text);
    await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));  // painted
    if (window.quorvaneSheet.count() !== 10000) throw new Error("not opened");
    return performance.now() - start;
  }, studies(10000)));
}
const scrolling = await page.evaluate(async text => {
  await window.quorvaneSheet.open("studies.csv", text);
  const start = performance.now();
  const sheet = document.getElementById("sheet");
  while (sheet.dataset.shown !== "1000") {
    document.getElementById("rows").nextElementSibling.scrollIntoView();
    await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));
  }
  return performance.now() - start;
}, studies(1000));
// A keystroke as typing goes: the last digit of a study's mean changed (the plot's axis stays);
// and one that moves the study beyond the axis, so that every study is placed again.
async function keystrokes(widen) {
  const times = [];
  for (let i = 0; i < rounds; ++i) {
    times.push(await page.evaluate(async (i, widen) => {
      const box = document.querySelector("#rows .study:nth-child(500) input[data-column=m1i]");
      box.value = widen ? String(100 + 10 * i) : box.value.replace(/\d$/, d => (Number(d) + 1) % 10);
      const start = performance.now();
      box.dispatchEvent(new Event("input", {bubbles: true}));
      await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));
      if (!document.querySelector("#rows .study:nth-child(500) .yi").textContent) {
        throw new Error("no result");
      }
      return performance.now() - start;
    }, i, widen));
  }
  return times;
}
const keys = await keystrokes(false);
const widening = await keystrokes(true);
// The floor of that measure: from nothing done to the next frame painted.
const floor = [];
for (let i = 0; i < rounds; ++i) {
  floor.push(await page.evaluate(async () => {
    const start = performance.now();
    await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));
    return performance.now() - start;
  }));
}
await context.close();
await browser.close();

const size = path => readFileSync(path).length;
console.log(`quorvane.html ${size(file)} bytes; baseline ${size(baseline)} bytes ` +
            `(${(size(file) / size(baseline)).toFixed(2)} x)`);
console.log(`calculator ready after ${median(ready).toFixed(1)} ms; baseline ` +
            `${median(baseReady).toFixed(1)} ms; ratio ${(median(ready) / median(baseReady)).toFixed(2)}` +
            ` (medians of ${rounds} alternating loads)`);
console.log(`keystroke to results and plot painted, 1,000 studies: median ` +
            `${median(keys).toFixed(1)} ms of ${rounds} (a frame: 16.7 ms); one that widens the ` +
            `plot's axis: ${median(widening).toFixed(1)} ms; nothing done, to the next frame painted: ` +
            `${median(floor).toFixed(1)} ms`);
console.log(`open a file of 10,000 studies: its first studies and its plot painted after ` +
            `${median(opening).toFixed(0)} ms (median of 3); a sheet of 1,000 scrolled through ` +
            `to its end in ${scrolling.toFixed(0)} ms`);
