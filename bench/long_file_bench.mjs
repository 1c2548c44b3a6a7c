// The study sheet on a long file, in headless Chromium, beside quorvane-calc meta on the same file
// in the same run: the time from choosing the file until its first studies are painted, until
// every study is computed, and for Save CSV; the longest the page went without answering while it
// worked; and meta's time for the whole file (the median of ROUNDS runs each).
// Usage: node bench/long_file_bench.mjs build/web/quorvane.html build/release/cli/quorvane-calc
//        [STUDIES] [ROUNDS]
import {spawnSync} from "node:child_process";
import {mkdtempSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {pathToFileURL} from "node:url";

import {launch} from "../tests/web/browser.mjs";
import {twoGroupStudies} from "./studies.mjs";

const [page_, calc] = process.argv.slice(2, 4);
const studies = Number(process.argv[4] || 100000);
const rounds = Number(process.argv[5] || 3);
const median = v => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const folder = mkdtempSync(join(tmpdir(), "quorvane-sheet-"));

// Two-group studies, and the same with meta's results as a saved sheet holds them.
const input = join(folder, "studies.csv");
writeFileSync(input, twoGroupStudies(studies));
const saved = join(folder, "saved.csv");
writeFileSync(saved, spawnSync(calc, ["meta", input], {maxBuffer: 1 << 30}).stdout);

function metaMs(path) {
  const start = process.hrtime.bigint();
  spawnSync(calc, ["meta", path], {maxBuffer: 1 << 30});
  return Number(process.hrtime.bigint() - start) / 1e6;
}

const browser = await launch();
async function sheetMs(path) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on("dialog", d => d.accept());
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", {behavior: "deny"});
  await page.goto(pathToFileURL(page_).href);
  await page.waitForSelector("#status[data-drawn=true]");
  await page.click("#view-studies");
  await page.waitForSelector("#sheet[data-ready=true]", {timeout: 15000});
  // The page's own clock: the file chosen, its first studies painted, every study computed, and
  // the longest gap between timers asked for every 10 ms meanwhile.
  await page.evaluate(() => {
    window.bench = {gap: 0};
    document.getElementById("file").addEventListener("change", () => {
      bench.chosen = performance.now();
      let last = performance.now();
      const tick = () => {
        const now = performance.now();
        bench.gap = Math.max(bench.gap, now - last);
        last = now;
        if (document.querySelector("#rows .study .yi")?.textContent && !bench.painted) {
          requestAnimationFrame(() => (bench.painted ??= performance.now()));
        }
        if (/^Opened/.test(document.getElementById("message").textContent)) {
          bench.done = performance.now();
        } else {
          setTimeout(tick, 10);
        }
      };
      setTimeout(tick, 10);
    }, {capture: true});
  });
  await (await page.$("#file")).uploadFile(path);
  await page.waitForFunction(() => bench.done && bench.painted, {timeout: 300000, polling: 100});
  const times = await page.evaluate(() => ({painted: bench.painted - bench.chosen,
                                            computed: bench.done - bench.chosen, gap: bench.gap}));
  times.save = await page.evaluate(async () => {
    const start = performance.now();
    document.getElementById("save").click();
    while (!/^(Saved|Sent)/.test(document.getElementById("message").textContent)) {
      await new Promise(r => setTimeout(r, 5));
      if (performance.now() - start > 120000) throw new Error("not saved");
    }
    return performance.now() - start;
  });
  await context.close();
  return times;
}

for (const [name, path] of [["two-group studies", input], ["the same, as saved with results", saved]]) {
  const runs = [], meta = [];
  for (let i = 0; i < rounds; ++i) {
    runs.push(await sheetMs(path));
    meta.push(metaMs(path));
  }
  const m = key => median(runs.map(r => r[key]));
  const base = median(meta);
  console.log(`${studies} ${name}: meta ${base.toFixed(0)} ms; the sheet: first studies painted ` +
              `${m("painted").toFixed(0)} ms (${(m("painted") / base).toFixed(1)}x meta), all ` +
              `computed ${m("computed").toFixed(0)} ms (${(m("computed") / base).toFixed(1)}x), ` +
              `Save CSV ${m("save").toFixed(0)} ms (${(m("save") / base).toFixed(1)}x); the page ` +
              `answered within ${m("gap").toFixed(0)} ms throughout`);
}
await browser.close();
