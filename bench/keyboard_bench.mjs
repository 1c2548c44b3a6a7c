// Ten studies of eight kinds coded into the study sheet by keyboard alone, in headless Chromium,
// on this page and on a baseline page (an earlier build) side by side: the keys pressed and the
// time taken. Each page is driven as a coder who knows its keys would: the label typed, the kind
// chosen as the page allows (its first letter here; arrows where the names share their first
// letters), Tab to each field the paper gives, and the next study started as the page allows
// (Ctrl+Enter for one of the same kind, Enter for a new one; on a page without them, Enter below
// the last study and Shift+Tab back to its label). A chord (Shift+Tab, Ctrl+Enter) is one key.
// The time is the machine's, from the first key to the last result shown; a person's is
// estimated from the keys by the keystroke-level model (Card, Moran and Newell 1980: 0.28 s a key
// for an average typist), printed as such. Both pages must show the same results.
// Usage: node bench/keyboard_bench.mjs build/web/quorvane.html BASELINE.html [ROUNDS]
import {pathToFileURL} from "node:url";

import {launch} from "../tests/web/browser.mjs";

const [file, baseline] = process.argv.slice(2, 4);
const rounds = Number(process.argv[4] || 5);
const median = v => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// [label, kind (its route's name), {column: value} in the order the sheet shows them]
const STUDIES = [
  ["Adams 2001", "two groups from means and SDs",
   {m1i: "10.2", m2i: "8.9", sd1i: "2.1", sd2i: "2.3", n1i: "20", n2i: "22"}],
  ["Baker 2003", "two groups from means and SDs",
   {m1i: "31.5", m2i: "28.1", sd1i: "6.0", sd2i: "5.4", n1i: "45", n2i: "43"}],
  ["Clark 2004", "two groups from t", {ti: "2.10", n1i: "20", n2i: "20"}],
  ["Davis 2006", "two groups from F", {fi: "5.32", n1i: "15", n2i: "17"}],
  ["Evans 2007", "two groups from a p value", {pi: "0.031", n1i: "30", n2i: "28"}],
  ["Ford 2009", "Cohen's d", {di: "0.45", n1i: "50", n2i: "48"}],
  ["Green 2010", "a 2 x 2 table", {ai: "12", bi: "18", ci: "5", di: "25"}],
  ["Hall 2012", "a chi-square with one df", {chisq: "4.41", ni: "120"}],
  ["Irwin 2014", "a correlation", {ri: "0.31", ni: "84"}],
  ["Jones 2015", "a correlation", {ri: "0.18", ni: "150"}],
];

const browser = await launch();

async function code(path) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 1400, height: 900});
  await page.goto(pathToFileURL(path).href);
  await page.waitForSelector("#status[data-ready=true]", {polling: "mutation"});
  await page.click("#view-studies");
  await page.waitForSelector("#sheet[data-ready=true]", {timeout: 15000});
  // Pages with the kinds' shortcuts (a kind chosen by its letter, Ctrl+Enter for the next study):
  // those whose scripts had globals had QuorvaneFields; the bundled ones have neither it nor
  // QuorvaneKeep, which came before it.
  const shortcuts = await page.evaluate(() => typeof QuorvaneFields !== "undefined" ||
                                              typeof QuorvaneKeep === "undefined");
  let keys = 0, moves = 0;  // moves: the keys that are not characters typed
  const press = async (key, modifier) => {
    keys += 1;
    moves += 1;
    if (modifier) await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    if (modifier) await page.keyboard.up(modifier);
  };
  const type = async text => {
    keys += text.length;
    await page.keyboard.type(text);
  };
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    const row = e.closest("#rows .study");
    return {column: e.classList.contains("label") ? "label" : e.dataset.column || "",
            last: Boolean(row) && row === document.querySelector("#rows .study:last-child"),
            value: e.value};
  });
  // Tab (or Shift+Tab) until the last study's `column` has the focus.
  const reach = async (column, back) => {
    for (let i = 0; i < 40; ++i) {
      const f = await focused();
      if (f.last && f.column === column) return;
      await press("Tab", back ? "Shift" : undefined);
    }
    throw new Error(`${column} not reached by ${back ? "Shift+" : ""}Tab`);
  };
  const start = performance.now();
  await page.focus("#add");
  await press("Enter");
  let kind = null;
  for (const [i, [label, want, values]] of STUDIES.entries()) {
    await reach("label", true);
    await type(label);
    await reach("kind");
    if ((await focused()).value !== want) {
      if (shortcuts) {
        await type(await page.$eval(`#rows .study:last-child select[data-column=kind]`,
                                    (s, v) => [...s.options].find(o => o.value === v).text[0], want));
      } else {
        const [from, to] = await page.$eval(`#rows .study:last-child select[data-column=kind]`,
            (s, v) => [s.selectedIndex, [...s.options].findIndex(o => o.value === v)], want);
        for (let k = from; k !== to; k += Math.sign(to - from)) {
          await press(to > from ? "ArrowDown" : "ArrowUp");
        }
      }
      if ((await focused()).value !== want) throw new Error(`${label}: the kind is not ${want}`);
    }
    kind = want;
    for (const [column, value] of Object.entries(values)) {
      await reach(column);
      await type(value);
    }
    const next = STUDIES[i + 1];
    if (!next) break;
    if (shortcuts) await press("Enter", next[1] === kind ? "Control" : undefined);
    else await press("Enter");
  }
  await page.waitForFunction(n => {
    const shown = [...document.querySelectorAll("#rows .study .yi")];
    return shown.length >= n && shown.slice(0, n).every(e => e.textContent.trim());
  }, {polling: 20}, STUDIES.length);
  const ms = performance.now() - start;
  const results = await page.$$eval("#rows .study .yi",
                                    all => all.map(e => e.firstChild?.textContent?.trim()));
  await context.close();
  return {keys, moves, ms, results: results.slice(0, STUDIES.length)};
}

const runs = {now: [], base: []};
for (let i = 0; i < rounds; ++i) {
  runs.now.push(await code(file));
  runs.base.push(await code(baseline));
}
await browser.close();
const [now, base] = [runs.now, runs.base];
if (JSON.stringify(now[0].results) !== JSON.stringify(base[0].results)) {
  throw new Error(`the pages' results differ:\n${now[0].results}\n${base[0].results}`);
}
const line = (name, r) => {
  const ms = median(r.map(x => x.ms));
  return `${name}: ${r[0].keys} keys (${r[0].moves} of them not typed characters), ${ms.toFixed(0)} ms driven (median of ${rounds}); ` +
         `a typist's estimate ${(r[0].keys * 0.28).toFixed(0)} s`;
};
console.log(`${STUDIES.length} studies by keyboard alone, the same results on both pages`);
console.log(line("  baseline", base));
console.log(line("  this page", now));
console.log(`  keys: ${(now[0].keys / base[0].keys).toFixed(2)} x the baseline's`);
