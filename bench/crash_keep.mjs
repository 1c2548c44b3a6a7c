// How long after the last key a killed browser (a crash, a power cut) still loses a study typed
// into the sheet, in Chromium and Firefox ESR: a study typed, the browser's process killed after
// each delay, started again on the same profile, and the sheet looked at.
// Usage: node bench/crash_keep.mjs PAGE [storage-only] DELAY_MS...
// "storage-only" runs the page without IndexedDB, as it kept the sheet before (localStorage
// alone). Not a test: the delays at which a browser flushes its storage vary by machine.
import {mkdtempSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {pathToFileURL} from "node:url";
import {launch, launchFirefox} from "../tests/web/browser.mjs";

const url = pathToFileURL(process.argv[2]).href;
const storageOnly = process.argv[3] === "storage-only";
const delays = process.argv.slice(storageOnly ? 4 : 3).map(Number);
const browsers = {
  chromium: dir => launch({userDataDir: dir}),
  firefox: dir => launchFirefox({userDataDir: dir}),
};
async function sheet(browser, first) {
  const page = await browser.newPage();
  if (first && storageOnly) {
    await page.evaluateOnNewDocument(() => Object.defineProperty(window, "indexedDB", {value: undefined}));
  }
  await page.goto(url);
  await page.click("#view-studies");
  await page.waitForSelector("#sheet[data-ready=true]", {timeout: 30000});
  return page;
}
for (const [name, start] of Object.entries(browsers)) {
  for (const delay of delays) {
    const profile = mkdtempSync(join(tmpdir(), "crash-keep-"));
    let browser = await start(profile);
    let page = await sheet(browser, true);
    await page.click("#add");
    await page.keyboard.type("Typed before the crash");
    await page.type("#rows .study:last-child input[data-column=m1i]", "12");
    await new Promise(done => setTimeout(done, delay));
    const killed = new Promise(done => browser.process().once("exit", done));
    browser.process().kill("SIGKILL");
    await killed;
    browser = await start(profile);
    page = await sheet(browser, false);
    await new Promise(done => setTimeout(done, 500));
    const kept = await page.$$eval("#rows .study", all => all.map(
        tr => `${tr.querySelector("input.label").value} m1i=${tr.querySelector("input[data-column=m1i]").value}`));
    console.log(`${name}, ${storageOnly ? "storage only" : "with the copy on disk"}, killed ${delay} ms ` +
                `after the last key: ${kept.length ? "kept " + kept.join("; ") : "lost"}`);
    await browser.close();
  }
}
