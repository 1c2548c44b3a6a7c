// A page as it shows in headless Chromium, to a PNG: the audit page for docs/audit.png.
// Usage: node page_screenshot.mjs PAGE.html OUT.png WIDTH HEIGHT
import {pathToFileURL} from "node:url";

import {launch} from "./browser.mjs";

const [page_path, out, width, height] = process.argv.slice(2);
const browser = await launch();
const page = await browser.newPage();
await page.setViewport({width: Number(width), height: Number(height)});
await page.goto(pathToFileURL(page_path).href);
await page.screenshot({path: out});
await browser.close();
