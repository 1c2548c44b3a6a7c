import {launch} from "./browser.mjs";
import {pathToFileURL} from "node:url";
const files = process.argv.slice(3);
const rounds = Number(process.argv[2]);
const median = v => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const browser = await launch();
const times = files.map(() => []);
for (let i = 0; i < rounds; ++i) {
  for (const [k, f] of files.entries()) {
    const page = await browser.newPage();
    await page.setViewport({width: 800, height: 420});
    await page.goto(pathToFileURL(f).href);
    await page.waitForSelector("#status[data-ready=true]", {polling: "mutation"});
    times[k].push(await page.evaluate(() => performance.getEntriesByName("ready")[0].startTime));
    await page.close();
  }
}
await browser.close();
const base = median(times[0]);
for (const [k, f] of files.entries()) console.log(`${median(times[k]).toFixed(1)} ms  ${(median(times[k]) / base).toFixed(2)}x  ${f}`);
