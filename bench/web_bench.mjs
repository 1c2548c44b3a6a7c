// The web page in headless Chromium, side by side in one run (medians of N alternating loads):
// its size; the time from navigation until the first calculation can run, against the same page
// without its WebAssembly (a stand-in hands the page its layout and computes nothing); and the
// time from a click to its result shown (the click handled, and the next frame painted); and,
// where a second page is given (the page of an earlier commit), its start beside this one's.
// Usage: node bench/web_bench.mjs build/web/quorvane.html [ROUNDS] [BASELINE.html]
import {readFileSync, writeFileSync, mkdtempSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {pathToFileURL} from "node:url";

import {launch} from "../tests/web/browser.mjs";

const file = process.argv[2];
const rounds = Number(process.argv[3] || 21);
const baseline = process.argv[4];
const html = readFileSync(file, "utf8");
const median = v => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const browser = await launch();

// The baseline: the same page, script, layout, faces and styles, with the core and its
// WebAssembly replaced by a stand-in that computes nothing.
const standIn = `<script>function QUORVANE_WASM() { return null; }
function QUORVANE_BYTES() { return null; }
async function QuorvaneCore() {
  return {cwrap: () => () => '{"outputs":[],"error":null}'};
}</script>`;
const bare = html.replace(
    /<script>[\s\S]*?<\/script>\s*<script>\s*\/\/ The cores' WebAssembly[\s\S]*?<\/script>/,
    () => standIn).replace(/script-src [^;]*;/, "script-src 'unsafe-inline' 'wasm-unsafe-eval';");
if (bare === html) throw new Error("the page's core scripts were not found");
const bareFile = join(mkdtempSync(join(tmpdir(), "quorvane-")), "without-webassembly.html");
writeFileSync(bareFile, bare);

async function load(path) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 420});
  const start = Date.now();
  await page.goto(pathToFileURL(path).href);
  await page.waitForSelector("#status[data-ready=true]", {polling: "mutation"});
  // When the page said it was ready, from the start of navigation.
  const ms = await page.evaluate(() => performance.getEntriesByName("ready")[0].startTime);
  return {page, ms, wall: Date.now() - start};
}
const ready = [], bareReady = [], clicks = [], handled = [], baselineReady = [];
for (let i = 0; i < rounds; ++i) {
  const {page, ms} = await load(file);
  ready.push(ms);
  const [handledMs, paintedMs] = await page.evaluate(async () => {
    for (const [id, v] of [["Text1", "10"], ["Text2", "8"], ["Text3", "4"]]) {
      document.getElementById(id).value = v;
    }
    const start = performance.now();
    document.getElementById("Command1").click();
    const done = performance.now();
    await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));
    if (document.getElementById("Label6").value !== "1") throw new Error("no result");
    return [done - start, performance.now() - start];
  });
  handled.push(handledMs);
  clicks.push(paintedMs);
  await page.close();
  const b = await load(bareFile);
  bareReady.push(b.ms);
  await b.page.close();
  if (baseline) {
    const earlier = await load(baseline);
    baselineReady.push(earlier.ms);
    await earlier.page.close();
  }
}
await browser.close();
const size = readFileSync(file).length;
console.log(`quorvane.html: ${size} bytes (${(size / 1024).toFixed(0)} KiB), medians of ${rounds} loads:`);
console.log(`  first calculation can run after ${median(ready).toFixed(1)} ms; the same page ` +
            `without its WebAssembly is ready after ${median(bareReady).toFixed(1)} ms; ratio ` +
            `${(median(ready) / median(bareReady)).toFixed(2)}`);
if (baseline) {
  const earlierSize = readFileSync(baseline).length;
  console.log(`  ${baseline} (${earlierSize} bytes): first calculation can run after ` +
              `${median(baselineReady).toFixed(1)} ms; this page's start against it: ratio ` +
              `${(median(ready) / median(baselineReady)).toFixed(2)}`);
}
console.log(`  click to result: handled (core and labels) in ${median(handled).toFixed(2)} ms, ` +
            `painted with the next frame after ${median(clicks).toFixed(2)} ms (a frame: 16.7 ms)`);
