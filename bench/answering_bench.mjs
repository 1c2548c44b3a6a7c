// Whether the study sheet answers while it works, in headless Chromium, side by side in one run
// with an earlier page (alternating rounds; medians): the longest the page went without answering
// (a timer asked for every 10 ms, and the longest task the browser reports) while a file of
// STUDIES studies opens and while it is saved; and a keystroke's time to its row painted and to
// the plot's summary painted, in sheets of 1,000 and 10,000 studies. This page is also run with
// its worker refused (its policy without a worker source), as a browser that refuses one runs it.
// Usage: node bench/answering_bench.mjs PAGE.html BASELINE.html [STUDIES] [ROUNDS]
import {mkdtempSync, readFileSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {pathToFileURL} from "node:url";

import {launch} from "../tests/web/browser.mjs";
import {twoGroupStudies} from "./studies.mjs";

const [file, baseline] = process.argv.slice(2, 4);
const studies = Number(process.argv[4] || 100000);
const rounds = Number(process.argv[5] || 3);
const median = v => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const folder = mkdtempSync(join(tmpdir(), "quorvane-answering-"));

const fileOf = n => {
  const path = join(folder, `studies-${n}.csv`);
  writeFileSync(path, twoGroupStudies(n));
  return path;
};
const big = fileOf(studies), keyFiles = {1000: fileOf(1000), 10000: fileOf(10000)};
// The page with its worker refused.
const refused = join(folder, "without-worker.html");
writeFileSync(refused, readFileSync(file, "utf8").replace("worker-src blob:; ", ""));
const pages = {"this page": file, "its worker refused": refused, "the page before": baseline};

const browser = await launch();
async function sheet(path) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on("dialog", d => d.accept());
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", {behavior: "deny"});
  await page.setViewport({width: 1400, height: 900});
  await page.goto(pathToFileURL(path).href + "#studies");
  await page.waitForSelector("#sheet[data-ready=true]", {timeout: 20000});
  // The heartbeat and the longest task, from `start()` until `stop()`.
  await page.evaluate(() => {
    window.watch = {gap: 0, task: 0, on: false};
    new PerformanceObserver(list => {
      for (const e of list.getEntries()) if (watch.on) watch.task = Math.max(watch.task, e.duration);
    }).observe({type: "longtask"});
    window.startWatch = () => {
      Object.assign(watch, {gap: 0, task: 0, on: true});
      let last = performance.now();
      const tick = () => {
        const now = performance.now();
        watch.gap = Math.max(watch.gap, now - last);
        last = now;
        if (watch.on) setTimeout(tick, 10);
      };
      setTimeout(tick, 10);
    };
  });
  return {context, page};
}
const said = (page, pattern) => page.waitForFunction(
    p => new RegExp(p).test(document.getElementById("message").textContent),
    {timeout: 600000, polling: 50}, pattern.source);

async function openAndSave(path) {
  const {context, page} = await sheet(path);
  await page.evaluate(() => startWatch());
  const started = Date.now();
  await (await page.$("#file")).uploadFile(big);
  await said(page, /^Opened/);
  const opened = Date.now() - started;
  const open = await page.evaluate(() => ({...watch, on: (watch.on = false)}));
  await new Promise(r => setTimeout(r, 1500));  // the plot and the checks across settle
  await page.evaluate(() => startWatch());
  const saveStart = Date.now();
  await page.click("#save");
  await said(page, /^(Saved|Sent)/);
  const saved = Date.now() - saveStart;
  const save = await page.evaluate(() => ({...watch, on: (watch.on = false)}));
  await context.close();
  return {openGap: open.gap, openTask: open.task, opened, saveGap: save.gap, saveTask: save.task,
          saved};
}

// A digit typed into study 1's first mean: until its row is painted with the new result, and
// until the plot's summary is painted anew.
async function keystroke(path, n) {
  const {context, page} = await sheet(path);
  await (await page.$("#file")).uploadFile(keyFiles[n]);
  await said(page, /^Opened/);
  await new Promise(r => setTimeout(r, 1500));
  const box = "#rows .study:first-child input[data-column=m1i]";
  await page.focus(box);
  await page.evaluate(b => {
    const input = document.querySelector(b);
    input.setSelectionRange(input.value.length, input.value.length);
    const yi = document.querySelector("#rows .study:first-child .yi");
    const summary = document.getElementById("plot-summary");
    window.key = {};
    input.addEventListener("keydown", () => {
      key.down = performance.now();
      const was = {yi: yi.textContent, summary: summary.textContent};
      const look = () => {
        if (key.row === undefined && yi.textContent !== was.yi) {
          requestAnimationFrame(() => setTimeout(() => (key.row = performance.now() - key.down)));
        }
        if (key.plot === undefined && summary.textContent !== was.summary) {
          requestAnimationFrame(() => setTimeout(() => (key.plot = performance.now() - key.down)));
        }
        if (key.row === undefined || key.plot === undefined) requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    }, {once: true, capture: true});
  }, box);
  await page.keyboard.press("7");
  await page.waitForFunction(() => key.row !== undefined && key.plot !== undefined,
                             {timeout: 60000, polling: 20});
  const times = await page.evaluate(() => key);
  await context.close();
  return times;
}

const runs = Object.fromEntries(Object.keys(pages).map(name => [name, []]));
for (let i = 0; i < rounds; ++i) {
  for (const [name, path] of Object.entries(pages)) {
    const big = await openAndSave(path);
    const k1 = await keystroke(path, 1000), k10 = await keystroke(path, 10000);
    runs[name].push({...big, row1k: k1.row, plot1k: k1.plot, row10k: k10.row, plot10k: k10.plot});
  }
}
const ms = v => `${v.toFixed(0)} ms`;
for (const [name, list] of Object.entries(runs)) {
  const m = key => median(list.map(r => r[key]));
  console.log(`${name}: ${studies.toLocaleString("en")} studies opened in ${ms(m("opened"))}, ` +
              `the page silent at most ${ms(m("openGap"))} (longest task ${ms(m("openTask"))}); ` +
              `saved in ${ms(m("saved"))}, silent at most ${ms(m("saveGap"))} (longest task ` +
              `${ms(m("saveTask"))}); a keystroke to its row painted ${ms(m("row1k"))} at 1,000 ` +
              `studies, ${ms(m("row10k"))} at 10,000; to the plot's summary painted ` +
              `${ms(m("plot1k"))} and ${ms(m("plot10k"))}`);
}
const base = runs["the page before"], mine = runs["this page"];
const ratio = key => (median(mine.map(r => r[key])) / median(base.map(r => r[key]))).toFixed(2);
console.log(`this page / the page before: silent while opening ${ratio("openGap")}x, while saving ` +
            `${ratio("saveGap")}x; keystroke to row at 10,000 ${ratio("row10k")}x, to plot ` +
            `${ratio("plot10k")}x`);
await browser.close();
