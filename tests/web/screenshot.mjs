// Takes docs/web.png: quorvane.html in headless Chromium with a worked example on display.
// Usage: node screenshot.mjs PATH/TO/quorvane.html OUT.png
import {pathToFileURL} from "node:url";

import {launch} from "./browser.mjs";

const browser = await launch();
const page = await browser.newPage();
await page.setViewport({width: 768, height: 391 + 28});  // the view switch above it
await page.goto(pathToFileURL(process.argv[2]).href);
await page.waitForSelector("#status[data-drawn=true]");
for (const [id, text] of [["Text1", "10"], ["Text2", "8"], ["Text3", "4"], ["ul", "20"],
                          ["ur", "10"], ["ll", "10"], ["lr", "20"]]) {
  await page.type("#" + id, text);
}
await page.click("#Command1");
await page.click("#Command5");
await page.screenshot({path: process.argv[3]});
await browser.close();
