// Takes the study sheet's screenshots: quorvane.html in headless Chromium with a meta-analysis's
// studies opened from a file (metafor's dat.normand1999, bundled with the meta tests).
// Usage: node sheet_screenshot.mjs PATH/TO/quorvane.html STUDIES.csv OUT.png WIDTH HEIGHT [dark]
//        [SECOND-CODER.csv, compared with the sheet]
import {pathToFileURL} from "node:url";

import {launch} from "./browser.mjs";

const [page_, studies, out, width, height, scheme, second] = process.argv.slice(2);
const browser = await launch();
const page = await browser.newPage();
await page.setViewport({width: Number(width), height: Number(height)});
await page.emulateMediaFeatures([{name: "prefers-color-scheme", value: scheme || "light"}]);
await page.goto(pathToFileURL(page_).href);
await page.waitForSelector("#status[data-drawn=true]");
await page.click("#view-studies");
await page.waitForSelector("#sheet[data-ready=true]");
await (await page.$("#file")).uploadFile(studies);
await page.waitForFunction(() => document.getElementById("message").textContent.startsWith("Opened"));
if (second) {
  await (await page.$("#compare-file")).uploadFile(second);
  await page.waitForSelector("#compare-area:not([hidden])");
}
// The whole sheet on screen at once: rows off the screen are not drawn (content-visibility).
const whole = await page.evaluate(() => document.documentElement.scrollHeight);
await page.setViewport({width: Number(width), height: whole});
await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
await page.screenshot({path: out, fullPage: true});
await browser.close();
