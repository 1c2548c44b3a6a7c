// quorvane.html in Debian's Chromium, driven as a user drives it: one table of flows, each in a
// fresh page, each with the viewport, colour scheme and language it names.
// Usage: node web_test.mjs PATH/TO/quorvane.html PATH/TO/native/quorvane-calc tests/meta
import {spawnSync} from "node:child_process";
import {createHash} from "node:crypto";
import {copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, statSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {basename, dirname, join} from "node:path";
import {fileURLToPath, pathToFileURL} from "node:url";

import {launch} from "./browser.mjs";

const pageUrl = pathToFileURL(process.argv[2]).href;
const nativeCalc = process.argv[3];
const fixtures = process.argv[4];
const articlePdf = process.argv[5];  // a small article as a PDF, where the tests made one
const scratch = mkdtempSync(join(tmpdir(), "quorvane-web-"));

// The WCAG 2 contrast of the text in a PNG (base64) against its most common colour, measured on
// its pixels in a blank page of its own (the tested page may fetch nothing, not even data:).
let measurer;
async function textContrast(png) {
  return measurer.evaluate(async data => {
    const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + data)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = canvas.getContext("2d");
    g.drawImage(bitmap, 0, 0);
    const pixels = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
      const key = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const lum = key => [16, 8, 0].map(s => ((key >> s) & 255) / 255)
        .map(c => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4))
        .reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
    let background = 0, most = -1;
    for (const [key, n] of counts) if (n > most) [background, most] = [key, n];
    let ratio = 1;
    for (const [key, n] of counts) {
      if (n < 4) continue;
      const [a, b] = [lum(key), lum(background)];
      ratio = Math.max(ratio, (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05));
    }
    return ratio;
  }, png);
}

const value = (page, id) => page.$eval("#" + id, e => e.value ?? e.textContent);

async function typeInto(page, id, text) {
  await page.click("#" + id, {clickCount: 3});  // select what is there (the F boxes' blank)
  await page.keyboard.type(text);
}

const flows = [
  {name: "means BG from the keyboard alone, Space presses, Enter does not", async run(page) {
    // Focus starts in mean1; Tab goes mean1, mean2, MSerror, then the BG button.
    for (const key of ["10", "Tab", "8", "Tab", "4", "Tab"]) {
      if (key === "Tab") await page.keyboard.press("Tab"); else await page.keyboard.type(key);
    }
    expect(await page.evaluate(() => document.activeElement.id), "Command1");
    await page.keyboard.press("Enter");
    expect(await value(page, "Label6"), "");
    await page.keyboard.press("Space");
    expect(await value(page, "Label6"), "1");
    expect(await value(page, "Label7"), "0.4472");
  }},
  {name: "Tab goes through every box and button in reading order", async run(page) {
    const order = ["Text1", "Text2", "Text3", "Command1", "Command2", "Text4", "Text8", "Text5",
                   "Command3", "Command4", "Text6", "Text7", "Command6", "Command7", "ul", "ur",
                   "ll", "lr", "Command5"];
    for (let i = 1; i < order.length; ++i) {
      await page.keyboard.press("Tab");
      expect(await page.evaluate(() => document.activeElement.id), order[i]);
    }
    for (let i = order.length - 2; i >= 0; --i) {
      await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      await page.keyboard.up("Shift");
      expect(await page.evaluate(() => document.activeElement.id), order[i]);
    }
  }},
  {name: "F with one df, then with two: the earlier d is cleared", async run(page) {
    await typeInto(page, "Text4", "9");
    await typeInto(page, "Text8", "1");
    await typeInto(page, "Text5", "28");
    await page.click("#Command3");
    expect([await value(page, "Label14"), await value(page, "Label15")], ["1.0954", "0.4931"]);
    await typeInto(page, "Text4", "4.5");
    await typeInto(page, "Text8", "2");
    await typeInto(page, "Text5", "30");
    await page.click("#Command4");
    expect([await value(page, "Label14"), await value(page, "Label15")], ["", "0.4803"]);
  }},
  {name: "2 x 2 table and chi-square", async run(page) {
    for (const [id, v] of [["ul", "20"], ["ur", "10"], ["ll", "10"], ["lr", "20"],
                           ["Text6", "3.84"], ["Text7", "100"]]) await typeInto(page, id, v);
    await page.click("#Command5");
    await page.click("#Command7");
    expect([await value(page, "Label24"), await value(page, "Label21"), await value(page, "Label22")],
           ["6.666", "0.3333", "0.1923"]);
  }},
  {name: "an error shows the dialog; OK leaves every text as it was", async run(page) {
    await typeInto(page, "Text1", "10");
    await page.click("#Command3");  // the F boxes hold a blank: type mismatch
    const dialog = await page.$eval("#error", d => ({
      open: d.open, title: d.querySelector("h1").textContent,
      text: d.querySelector("p").textContent, buttons: d.querySelectorAll("button").length}));
    expect(dialog, {open: true, title: "Quorvane", text: "Run-time error '13':\n\nType mismatch",
                    buttons: 1});
    await page.keyboard.press("Enter");
    expect(await page.$eval("#error", d => d.open), false);
    expect([await value(page, "Text1"), await value(page, "Text4"), await value(page, "Label14")],
           ["10", " ", ""]);
  }},
  {name: "a long result is shown whole", async run(page) {
    await typeInto(page, "Text1", "1E+10");
    await typeInto(page, "Text2", "192.182");
    await typeInto(page, "Text3", "60.4");
    await page.click("#Command1");
    expect(await value(page, "Label6"), "1286712490.6561");
    expect(await page.$eval("#Label6", e =>
        e.scrollWidth <= e.clientWidth + 1 && e.scrollHeight <= e.clientHeight + 1), true);
  }},
  {name: "de-DE types and shows decimal commas, the picture too", language: "de-DE",
   async run(page) {
    await typeInto(page, "Text1", "5,5");
    await typeInto(page, "Text2", "4,25");
    await typeInto(page, "Text3", "2,3");
    await page.click("#Command1");
    expect([await value(page, "Label6"), await value(page, "Label7")], ["0,8242", "0,381"]);
    expect((await page.$eval("#Image1", e => e.getAttribute("aria-label"))).endsWith(
        ",05 = 3,84; ,025 = 5,02; ,01 = 6,63; ,005 = 7,88; ,001 = 10,83"), true);
  }},
  {name: "dark mode: every text readable, measured on pixels", scheme: "dark", async run(page) {
    for (const id of ["Text1", "Text2", "Text3"]) await typeInto(page, id, "12");
    await page.click("#Command1");
    for (const id of ["Label6", "Label7", "Label1", "Label16", "Text1", "Label25", "Command1"]) {
      const png = await (await page.$("#" + id)).screenshot({encoding: "base64"});
      const ratio = await textContrast(png);
      if (ratio < 4.5) throw new Error(`${id}: contrast ${ratio.toFixed(2)}:1`);
    }
  }},
  {name: "a 360-pixel phone: every control reachable and readable", viewport: [360, 640],
   async run(page) {
    const small = await page.$$eval("#Form1 > *", all => all.filter(e => {
      // One wider than the screen is read by scrolling along it from its start.
      const wide = e.getBoundingClientRect().width > innerWidth;
      e.scrollIntoView({block: "center", inline: wide ? "start" : "center"});
      const r = e.getBoundingClientRect();
      const visible = r.left >= 0 && r.top >= 0 && r.bottom <= innerHeight &&
                      (wide || r.right <= innerWidth);
      const size = parseFloat(getComputedStyle(e).fontSize);
      return !visible || (e.tagName !== "CANVAS" && e.id !== "Label16" && size < 9);
    }).map(e => e.id));
    expect(small, []);
  }},
  {name: "the inlined face is the one shown", async run(page) {
    expect(await page.evaluate(() => ["bold 14px 'Quorvane Sans'", "14px 'Quorvane Sans'"].map(
        f => document.fonts.check(f))), [true, true]);
    expect(await page.$eval("#Label1", e => getComputedStyle(e).fontFamily.split(",")[0]),
           '"Quorvane Sans"');
  }},
  {name: "results are announced with their names, selectable whole", async run(page) {
    expect(await page.$$eval("output", all => all.length), 7);
    await typeInto(page, "Text1", "10");
    await typeInto(page, "Text2", "8");
    await typeInto(page, "Text3", "4");
    await page.click("#Command1");
    expect(await page.$eval("#announce", e => e.textContent), "d = 1, r = 0.4472");
    await typeInto(page, "Text6", "10");
    await typeInto(page, "Text7", "40");
    await page.click("#Command7");
    expect(await page.$eval("#announce", e => e.textContent), "r = 0.4472");
    const label = await page.$("#Label22");
    const box = await label.boundingBox();
    await page.mouse.click(box.x + 2, box.y + box.height / 2, {clickCount: 2});
    expect(await page.evaluate(() => getSelection().toString()), "0.4472");
    expect(await page.$eval("#Label22", e => e.getAttribute("aria-description")),
           "r, from chi-square and N");
  }},
  {name: "phones get a decimal keypad but for the means; a printout fits the page",
   async run(page) {
    expect(await page.$$eval("#Form1 input", all => all.filter(e => e.inputMode !== "decimal")
                                                   .map(e => e.id)), ["Text1", "Text2"]);
    await page.emulateMediaType("print");
    await page.evaluate(() => dispatchEvent(new Event("beforeprint")));
    expect(await page.$eval("#Form1", e => e.getBoundingClientRect().width <= 680), true);
    await page.evaluate(() => dispatchEvent(new Event("afterprint")));
  }},
  {name: "scripts run by their hash only", async run(page) {
    const policy = await page.$eval("meta[http-equiv=Content-Security-Policy]",
                                    e => e.content.match(/script-src ([^;]*)/)[1]);
    expect(policy.includes("unsafe-inline"), false);
    // Every script of the page, and pdf.js's two, run from their inert copies when an article is
    // read.
    expect(policy.match(/'sha256-/g).length,
           await page.$$eval("script:not([type])", s => s.length) + 2);
  }},
  ...sheetFlows(),
  ...keepingFlows(),
];

// --- The study sheet -------------------------------------------------------------------------

// A table of the committed fixtures, as lists of fields (they hold no quoted separators).
function readTable(path) {
  const [header, ...rows] = readFileSync(path, "utf8").trim().split("\n")
      .map(line => line.split(",").map(f => f.replace(/^"(.*)"$/, "$1").trim()));
  return rows.map(r => Object.fromEntries(header.map((h, i) => [h, r[i]])));
}

async function studies(page) {
  await page.click("#view-studies");
  await page.waitForSelector("#sheet[data-ready=true]", {timeout: 15000});
}

// The forest plot drawn: its summary, worked out off the page's thread, come and shown.
const plotted = page => page.waitForSelector("#plot:not([aria-busy])", {timeout: 15000});

// Adds a study of the route named `kind`, typing `values` ({column: text}) into its fields.
// Another tab's change redraws the rows, and an element found a moment before may be gone when
// it is clicked or focused; nothing was typed yet then, so the step is simply taken again.
async function steady(step) {
  for (let tries = 1; ; ++tries) {
    try {
      return await step();
    } catch (e) {
      if (tries === 5 || !/detached|not clickable|No node/i.test(String(e.message))) throw e;
      await new Promise(done => setTimeout(done, 50));
    }
  }
}

async function addStudy(page, kind, label, values) {
  await steady(() => page.click("#add"));
  await page.keyboard.type(label);
  const row = "#rows .study:last-child";
  if (kind) await steady(() => page.select(`${row} select[data-column=kind]`, kind));
  for (const [column, text] of Object.entries(values)) {
    if (column === "sign") await steady(() => page.select(`${row} select[data-column=sign]`, text));
    else await steady(() => page.type(`${row} input[data-column="${column}"]`, text));
  }
}

// A row's yi and vi, whole, from its title.
async function yiVi(page, index) {
  const title = await page.$eval(`#rows .study:nth-child(${index}) .yi`, e => e.title);
  const [, yi, vi] = title.match(/yi = (\S+), vi = (\S+)/) || [];
  return [yi, vi].map(t => Number(t?.replace(",", ".")));
}

function near(got, want, relative, what) {
  if (!(Math.abs(got - want) <= relative * Math.abs(want))) {
    throw new Error(`${what}: got ${got}, want ${want}`);
  }
}

// A coder's file opened in the sheet, its design column chosen as the subgroup.
async function byDesign(page, file) {
  page.on("dialog", d => d.accept());
  await studies(page);
  await openFile(page, join(fixtures, "coders", file));
  await page.click("#columns-open");
  await page.select("#subgroup", "design");
  await page.click("#columns-close");
}

async function openFile(page, path) {
  await page.$eval("#message", e => (e.textContent = ""));
  await (await page.$("#file")).uploadFile(path);
  await page.waitForFunction(() => /^Opened|cannot be read/.test(
      document.getElementById("message").textContent));
}

// Files the page saves land in a folder of their own.
async function saving(page) {
  const folder = mkdtempSync(join(scratch, "saved-"));
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", {behavior: "allow", downloadPath: folder,
                                                     browserContextId: page.browserContext().id});
  return async (button, name) => {
    await page.click(button);
    // Read once it is there whole: its size the same twice, 50 ms apart.
    let size = -1;
    for (let i = 0; i < 600; ++i) {
      const now = readdirSync(folder).includes(name) ? statSync(join(folder, name)).size : -1;
      if (now > 0 && now === size) return readFileSync(join(folder, name), "utf8");
      size = now;
      await new Promise(r => setTimeout(r, 50));
    }
    throw new Error(`${name} was not saved`);
  };
}

// axe-core (npm, locked) run inside the page as it stands: every violation, with its nodes.
const axeSource = readFileSync(join(dirname(fileURLToPath(import.meta.url)),
                                    "node_modules/axe-core/axe.min.js"), "utf8");
async function axeViolations(page) {
  await page.evaluate(axeSource);
  // label-content-name-mismatch is experimental in axe, so off unless asked for.
  return page.evaluate(async () => (await axe.run(document, {
    rules: {"label-content-name-mismatch": {enabled: true}}})).violations.map(v =>
      `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map(n => n.target.join(" ")).join(", ")}`));
}

const KINDS = {
  means: "two groups from means and SDs", means_se: "two groups from means and SEs",
  mse: "two groups from means and MSerror", t: "two groups from t", F: "two groups from F",
  p: "two groups from a p value", d: "Cohen's d", table: "a 2 x 2 table",
  table_n: "a 2 x 2 table from group sizes", cor: "a correlation",
  chisq: "a chi-square with one df", change: "one group measured twice",
};

// Types the first study of each kind of a fixture ({kind: route}) into the sheet, and holds its
// yi and vi under every measure the expected file names against escalc's, relative 1e-10.
async function typedAgreeWithEscalc(page, studiesCsv, expectedCsv, routes) {
  const all = readTable(join(fixtures, studiesCsv));
  const expected = readTable(join(fixtures, expectedCsv));
  let index = 0;
  for (const [kind, route] of Object.entries(routes)) {
    const study = all.find(s => s.kind === kind);
    const values = Object.fromEntries(Object.entries(study).filter(
        ([c, v]) => !["id", "kind"].includes(c) && v !== "" && v !== "NA"));
    await addStudy(page, route, `${kind} ${study.id}`, values);
    ++index;
    for (const want of expected.filter(e => Number(e.id) === Number(study.id))) {
      await page.select("#measure", want.measure);
      const [yi, vi] = await yiVi(page, index);
      near(yi, Number(want.yi), 1e-10, `${kind} ${want.measure} yi`);
      near(vi, Number(want.vi), 1e-10, `${kind} ${want.measure} vi`);
    }
  }
}

function sheetFlows() {
  return [
    {name: "sheet: the page opened at #studies (as the desktop's Quorvane Studies opens it) " +
           "shows the sheet", stores: true, async run(page) {
      await page.goto("about:blank");
      await page.goto(pageUrl + "#studies");
      await page.waitForSelector("#sheet[data-ready=true]", {timeout: 15000});
      expect(await page.$eval("#view-studies", e => e.getAttribute("aria-selected")), "true");
    }},
    {name: "sheet: a study of every kind typed gives escalc's numbers", stores: true,
     viewport: [1200, 800], async run(page) {
      await studies(page);
      await typedAgreeWithEscalc(page, "studies.csv", "expected.csv", KINDS);
    }},
    // 200 %: a 1200 by 800 window zoomed twice is 600 by 400 CSS pixels.
    ...[["light", [1200, 800]], ["dark", [1200, 800]], ["light, 200 %", [600, 400]]].map(([scheme, viewport]) => ({
      name: `axe-core finds no violation in either view (${scheme})`, scheme: scheme.split(",")[0], stores: true,
      viewport, async run(page) {
        expect(await axeViolations(page), []);
        await studies(page);
        await addStudy(page, KINDS.means, "Smith 2001",
                       {m1i: "12", m2i: "10", sd1i: "3", sd2i: "3.5", n1i: "20", n2i: "22"});
        await addStudy(page, KINDS.cor, "Jones 2004", {ri: ".3", ni: "50"});
        await page.waitForSelector("#plot svg");
        expect(await axeViolations(page), []);
      }})),
    {name: "sheet: proportions, rates, partial r, one group's mean, pre-post and alpha typed " +
           "give escalc's numbers under each of their measures", stores: true,
     viewport: [1200, 800], async run(page) {
      await studies(page);
      const routes = {proportion: "one group's proportion", rate: "one group's incidence rate",
        rates: "incidence rates", partial: "a regression's partial correlation",
        mean: "one group's mean", change: "one group measured twice", alpha: "a Cronbach's alpha",
        "two groups": "two groups from means and SDs"};
      await typedAgreeWithEscalc(page, "family_measures.csv", "family_measures_expected.csv",
                                 routes);
    }},
    {name: "sheet: medians and printed intervals typed give escalc's numbers", stores: true,
     viewport: [1200, 800], async run(page) {
      await studies(page);
      const routes = {"medians quartiles": "two groups from medians",
        "medians range": "two groups from medians", "medians both": "two groups from medians",
        "OR and its CI": "an odds ratio and its CI", "RR and its CI": "a risk ratio and its CI",
        "a correlation and its CI": "a correlation and its CI",
        "a mean difference and its CI": "two groups from a mean difference and its CI"};
      await typedAgreeWithEscalc(page, "conversions.csv", "conversions_expected.csv", routes);
    }},
    {name: "sheet: meta's fixtures open, save as quorvane-calc meta writes them, and reopen " +
           "unchanged; the REML summary agrees with rma", stores: true, async run(page) {
      page.on("dialog", d => d.accept());
      await studies(page);
      const save = await saving(page);
      const pooled = readTable(join(fixtures, "pool_expected.csv"));
      for (const [name, measure] of [["normand1999", "SMD"], ["molloy2014", "ZCOR"],
                                     ["egger2001", "OR"], ["studies", "SMD"],
                                     ["conversions", "MD"]]) {
        const path = join(fixtures, name + ".csv");
        await openFile(page, path);
        await page.select("#measure", measure);
        const saved = await save("#save", name + ".csv");
        // Its exit status says whether a row failed: the rows are what is compared.
        sameAsMeta(saved, path, name, "--measure", measure);
        const again = join(scratch, `${name}-again.csv`);
        writeFileSync(again, saved);
        await openFile(page, again);
        await page.select("#measure", measure);
        const resaved = await save("#save", `${name}-again.csv`);
        if (resaved !== saved) throw new Error(`${name}: saved again, the file changed`);
        const want = pooled.find(p => p.case === name);
        if (!want) continue;
        await plotted(page);
        const got = await page.$eval("#plot-summary", e => ({...e.dataset}));
        for (const [key, column] of [["estimate", "estimate"], ["ci_lb", "ci.lb"],
                                     ["ci_ub", "ci.ub"], ["tau2", "tau2"], ["q", "QE"]]) {
          near(Number(got[key]), Number(want[column]), 1e-6, `${name} ${key}`);
        }
      }
    }},
    {name: "sheet: the audit page has meta --audit's sections and the saved file's SHA-256",
     stores: true, async run(page) {
      await studies(page);
      const save = await saving(page);
      await openFile(page, join(fixtures, "audit_example.csv"));
      const saved = await save("#save", "audit_example.csv");
      const audit = await save("#audit", "audit_example-audit.html");
      const path = join(scratch, "audit_example.csv");
      writeFileSync(path, saved);
      const native = join(scratch, "native-audit.html");
      spawnSync(nativeCalc, ["meta", "--audit", native, path]);
      const sections = html => html.slice(html.indexOf("<section"), html.lastIndexOf("</section>"));
      const ours = sections(audit);
      // Each study, after the rows to look at.
      expect(ours.split("<section id=\"study-").length - 1, saved.trim().split("\n").length - 1);
      expect(ours === sections(readFileSync(native, "utf8")), true);
      expect(audit.includes(createHash("sha256").update(saved).digest("hex")), true);
    }},
    {name: "sheet: kept on reload; leaving unsaved asks first; undo brings a deleted study back",
     stores: true, async run(page) {
      await studies(page);
      await addStudy(page, null, "Smith 2004", {m1i: "10", m2i: "8", sd1i: "2", sd2i: "2",
                                                n1i: "20", n2i: "20"});
      await addStudy(page, "a correlation", "Jones 2010", {ri: "0.3", ni: "50"});
      const first = await yiVi(page, 1);
      const asked = [];
      page.on("dialog", d => {
        asked.push(d.type());
        d.accept();
      });
      await page.reload();
      expect(asked, ["beforeunload"]);
      await page.waitForSelector("#sheet[data-ready=true]", {timeout: 15000});
      expect(await page.$$eval("#rows input.label", all => all.map(e => e.value)),
             ["Smith 2004", "Jones 2010"]);
      expect(await yiVi(page, 1), first);
      await page.click("#rows .study:first-child button[title=Delete]");
      expect(await page.$$eval("#rows input.label", all => all.map(e => e.value)), ["Jones 2010"]);
      await page.click("#undo");
      expect(await page.$$eval("#rows input.label", all => all.map(e => e.value)),
             ["Smith 2004", "Jones 2010"]);
      expect(await yiVi(page, 1), first);
    }},
    {name: "sheet: a number in the other convention is refused, never misread", stores: true,
     async run(page) {
      await studies(page);
      await addStudy(page, "a correlation", "Lee", {ri: "0,3", ni: "50"});
      expect(await page.$eval("#rows .why", e => e.textContent.startsWith(
          "ri: “0,3” is written with a decimal comma")), true);
      expect(await page.$eval("#rows input[data-column=ri]", e => e.getAttribute("aria-invalid")),
             "true");
      expect(await page.$eval("#rows .yi", e => e.textContent), "");
    }},
    {name: "sheet: de-DE types and shows decimal commas", language: "de-DE", stores: true,
     async run(page) {
      await studies(page);
      await page.select("#measure", "COR");
      await addStudy(page, "a correlation", "Müller", {ri: "0,3", ni: "50"});
      expect(await page.$eval("#rows .yi", e => e.firstChild.textContent),
             "0,3000 [0,0452, 0,5548]");
      await page.click("#rows input[data-column=ri]", {clickCount: 3});
      await page.keyboard.type("0.3");
      expect(await page.$eval("#rows .why", e => e.textContent.startsWith(
          "ri: “0.3” is written with a full stop")), true);
    }},
    {name: "sheet: labels that are markup and script are shown as text and nothing runs",
     stores: true, async run(page) {
      page.on("dialog", d => d.dismiss());
      const evil = ['<img src=x onerror="window.ran=1">', "<script>window.ran=1</script>"];
      const path = join(scratch, "evil.csv");
      writeFileSync(path, "study,ri,ni\n" + evil.map(l => `"${l.replace(/"/g, '""')}",0.3,50`)
                    .join("\n") + "\n");
      await studies(page);
      await openFile(page, path);
      expect(await page.$$eval("#rows input.label", all => all.map(e => e.value)), evil);
      // (The two rows hold the same values: the checks across the studies flag them, in time.)
      await plotted(page);
      expect(await page.$eval("#plot svg", e => [...e.querySelectorAll("text")]
                                  .map(t => t.textContent.replace(/^\u2691 /, ""))
                                  .filter(t => t.startsWith("<"))),
             evil.map(l => l.slice(0, 34)));
      expect(await page.evaluate(() => [window.ran, document.querySelectorAll(
                                            "#sheet img, #sheet script").length]), [undefined, 0]);
      // A label a spreadsheet would run as a formula is copied for it as text; the file saved for
      // R keeps it as typed.
      await page.click("#rows .study:first-child input.label", {clickCount: 3});
      await page.keyboard.type("=HYPERLINK(\"http://example.org\",\"Smith\")");
      await page.evaluate(() => {
        window.copied = null;
        navigator.clipboard.writeText = async text => (window.copied = text);
      });
      await page.click("#copy");
      await page.waitForFunction(() => window.copied !== null, {timeout: 10000});
      const lines = (await page.evaluate(() => window.copied)).split("\n");
      expect([lines[0].split("\t")[0], lines[1].split("\t").slice(0, 3)],
             ["study", ['"\'=HYPERLINK(""http://example.org"",""Smith"")"', "0.3", "50"]]);
    }},
    {name: "sheet: keys as a coder expects them: an arrow leaves a cell arrived at in one press; " +
           "Move up on the first study says so; the skip link goes back to the cell left; a column " +
           "renamed keeps the focus in its dialog; the arrows on a kind list and on the view switch " +
           "move", stores: true, viewport: [1200, 800], async run(page) {
      page.on("dialog", d => d.accept());
      const path = join(scratch, "keys.csv");
      writeFileSync(path, "study,ri,ni\nAlpha,0.3,50\nBeta,0.2,60\n");
      await studies(page);
      await openFile(page, path);
      const at = () => page.evaluate(() => {
        const e = document.activeElement;
        return [e.closest(".study") ? e.closest(".study").querySelector("input.label").value : e.id,
                e.dataset.column ?? e.tagName];
      });
      await page.focus("#rows .study:first-child input[data-column=ri]");
      await page.keyboard.press("ArrowDown");
      expect(await page.evaluate(() => [document.activeElement.selectionStart,
                                        document.activeElement.selectionEnd]), [0, 3]);
      await page.keyboard.press("ArrowRight");
      expect(await at(), ["Beta", "ni"]);
      await page.keyboard.press("ArrowLeft");
      await page.keyboard.press("ArrowLeft");
      expect(await at(), ["Beta", "kind"]);
      // On a study's kind list the arrows move between cells too, the kind as it was.
      const kinds = () => page.$$eval("#rows select[data-column=kind]", all => all.map(s => s.value));
      const before = await kinds();
      await page.keyboard.press("ArrowUp");
      expect(await at(), ["Alpha", "kind"]);
      await page.keyboard.press("ArrowRight");
      expect(await at(), ["Alpha", "ri"]);
      await page.keyboard.press("ArrowLeft");
      await page.keyboard.press("ArrowDown");
      expect([await at(), await kinds()], [["Beta", "kind"], before]);
      // Move up on the first study: nothing to move, and said.
      await page.click("#rows .study:first-child [data-column='action-Move up']");
      expect(await page.$eval("#message", e => e.textContent), "Alpha is the first study already.");
      // The skip link, from the toolbar, goes back to the cell last left.
      await page.focus("#rows .study:nth-child(2) input[data-column=ni]");
      await page.focus("#add");
      await page.focus("#skip");
      await page.keyboard.press("Enter");
      expect(await at(), ["Beta", "ni"]);
      // A column renamed, then Tab or Enter: the focus stays in the dialog.
      await page.click("#columns-open");
      for (const [name, key] of [["author", "Tab"], ["authors", "Enter"]]) {
        await steady(() => page.click("#columns-list input", {clickCount: 3}));
        await page.keyboard.type(name);
        await page.keyboard.press(key);
        // The list is made anew for the renamed column, a moment after the box is left.
        await page.waitForSelector(`#columns-list input[aria-label="Name of the column ${name} (the studies' labels)"]`);
        expect([await page.$eval("#columns-list input", e => e.value),
                await page.evaluate(() => document.getElementById("columns").contains(document.activeElement))],
               [name, true]);
      }
      await page.click("#columns-close");
      // The view switch is a pair of tabs: the arrows go from one view to the other.
      const view = () => page.evaluate(() => [document.activeElement.id,
                                              document.getElementById("sheet").hidden]);
      await page.focus("#view-studies");
      await page.keyboard.press("ArrowLeft");
      expect(await view(), ["view-calculator", true]);
      await page.keyboard.press("ArrowRight");
      expect(await view(), ["view-studies", false]);
    }},
    {name: "sheet: three studies coded from the keyboard alone", stores: true, async run(page) {
      const press = async (...keys) => {
        for (const key of keys) await page.keyboard.press(key);
      };
      await page.keyboard.down("Shift");
      await press("Tab");
      await page.keyboard.up("Shift");
      expect(await page.evaluate(() => document.activeElement.id), "view-studies");
      await press("Enter");
      await page.waitForSelector("#sheet[data-ready=true]", {timeout: 15000});
      await press("Tab");  // the skip link, first in the sheet
      expect(await page.evaluate(() => document.activeElement.id), "skip");
      await press("Tab", "ArrowDown", "ArrowDown");  // the measure: COR
      expect(await page.$eval("#measure", e => e.value), "COR");
      await press("Tab");
      expect(await page.evaluate(() => document.activeElement.id), "add");
      await press("Enter");
      // Keys pressed from here on (each character typed is one): 39 in all with the 8 above; the
      // same three studies took 79 when the kind was reached by arrows and Enter went down its
      // column.
      let keys = 0;
      const typed = async text => {
        keys += text.length;
        await page.keyboard.type(text);
      };
      const key = async (...names) => {
        keys += names.length;
        await press(...names);
      };
      for (const [label, r, n] of [["A", "0.1", "40"], ["B", "0.2", "60"], ["C", "0.3", "80"]]) {
        await typed(label);
        await key("Tab");
        // The kind: its first letter chooses it; the next studies carry it over (Ctrl+Enter).
        if (label === "A") await typed("l");
        expect(await page.evaluate(() => document.activeElement.value), KINDS.cor);
        await key("Tab");
        await typed(r);
        await key("Tab");
        await typed(n);
        await page.keyboard.down("Control");
        await key("Enter");  // a new study of this kind, at its label
        await page.keyboard.up("Control");
      }
      expect(keys, 31);
      expect(await page.$$eval("#rows .study", all => all.length), 4);
      expect(await page.$$eval("#rows .yi", all => all.slice(0, 3).map(e => e.firstChild?.textContent)),
             ["0.1000 [-0.2107, 0.4107]", "0.2000 [-0.0450, 0.4450]", "0.3000 [0.0993, 0.5007]"]);
      expect(await page.$eval("#rows .study:nth-child(2) input[data-column=ri]",
                              e => e.getAttribute("aria-label")), "r, B");
    }},
    {name: "sheet: Enter presses a row's buttons and never adds a study from a list; a new " +
           "study starts at its label; Escape reaches the toolbar; moves are announced",
     stores: true, viewport: [1200, 800], async run(page) {
      await studies(page);
      for (const [label, r] of [["A", ".1"], ["B", ".2"], ["C", ".3"]]) {
        await addStudy(page, KINDS.cor, label, {ri: r, ni: "50"});
      }
      const labels = () => page.$$eval("#rows .study input.label", all => all.map(e => e.value));
      const focused = () => page.evaluate(() => [document.activeElement.id,
                                                 document.activeElement.getAttribute("aria-label"),
                                                 document.activeElement.textContent]);
      // Enter on Move down moves A, says so, and keeps the focus on the button.
      await page.focus("#rows .study:first-child [data-column='action-Move down']");
      await page.keyboard.press("Enter");
      expect(await labels(), ["B", "A", "C"]);
      expect(await page.$eval("#message", e => e.textContent), "Moved A down: now study 2 of 3.");
      expect((await focused())[2], "↓Move down, A");
      // Every kind begins with a letter of its own: typing it chooses the kind.
      const firsts = await page.$$eval("#rows .study:last-child select[data-column=kind] option",
                                       all => all.map(o => o.textContent[0].toLowerCase()));
      expect(new Set(firsts).size, firsts.length);
      await page.focus("#rows .study:last-child select[data-column=kind]");
      await page.keyboard.type("o");
      expect(await page.$eval("#rows .study:last-child select[data-column=kind]", e => e.value),
             "an odds ratio and its CI");
      await page.select("#rows .study:last-child select[data-column=kind]", KINDS.cor);
      // Enter on the last study's list chooses; no study is added.
      await page.focus("#rows .study:last-child select[data-column=kind]");
      await page.keyboard.press("Enter");
      expect((await labels()).length, 3);
      // Enter in the last study's box starts a study of the first kind, at its label.
      await page.focus("#rows .study:last-child input[data-column=ni]");
      await page.keyboard.press("Enter");
      expect((await labels()).length, 4);
      expect((await focused())[1], "Study, study 4");
      expect(await page.$eval("#rows .study:last-child select[data-column=kind]", e => e.value),
             KINDS.means);
      // Ctrl+Enter in a study starts one of its kind.
      await page.focus("#rows .study:nth-child(2) input[data-column=ri]");
      await page.keyboard.down("Control");
      await page.keyboard.press("Enter");
      await page.keyboard.up("Control");
      expect(await page.$eval("#rows .study:last-child select[data-column=kind]", e => e.value),
             KINDS.cor);
      expect((await focused())[1], "Study, study 5");
      // Escape: the toolbar, one key away whatever the sheet's length.
      await page.keyboard.press("Escape");
      expect((await focused())[0], "add");
      // And back: the skip link before the toolbar leads past it to the cell left.
      await page.focus("#skip");
      await page.keyboard.press("Enter");
      expect((await focused())[1], "Study, study 5");
      // Enter on Duplicate duplicates, and says so.
      await page.focus("#rows .study:first-child [data-column='action-Duplicate']");
      await page.keyboard.press("Enter");
      expect((await labels()).slice(0, 3), ["B", "B", "A"]);
      expect(await page.$eval("#message", e => e.textContent), "Duplicated B as study 2.");
    }},
    {name: "sheet: the forest plot sizes squares by weight, labels its axis with 0 and the " +
           "measure's words, shows ratios as ratios, draws the prediction interval; R's lines " +
           "name the studies", stores: true, viewport: [1200, 800], async run(page) {
      page.on("dialog", d => d.accept());
      await studies(page);
      const pooled = readTable(join(fixtures, "pool_expected.csv"));
      const plotOf = () => page.evaluate(() => ({
        squares: [...document.querySelectorAll("#plot rect")].map(
            r => [Number(r.getAttribute("width")), Number(r.dataset.weight)]),
        ticks: [...document.querySelectorAll("#plot .axis text")].map(t => t.textContent),
        summary: document.querySelector("#plot svg text.pooled").textContent,
        prediction: document.querySelector("#plot line[stroke-dasharray='2 2']") !== null,
        r: document.getElementById("r-code").textContent}));
      for (const [name, measure, one, title] of [
               ["egger2001", "OR", "1", "Odds ratio (log scale)"],
               ["normand1999", "SMD", "0", "Standardised mean difference (Hedges' g; d for 2 × 2 tables)"]]) {
        await openFile(page, join(fixtures, name + ".csv"));
        await page.select("#measure", measure);
        await plotted(page);
        const plot = await plotOf();
        const want = pooled.find(p => p.case === name);
        const weights = plot.squares.map(([, w]) => w);
        near(Math.max(...weights), Number(want["w.max"]), 1e-6, `${name} largest weight`);
        near(Math.min(...weights), Number(want["w.min"]), 1e-6, `${name} smallest weight`);
        // metafor's forest: sizes linear in the weight, from 0.5 to 1.5 of the middle size.
        const [least, most] = [Math.min(...weights), Math.max(...weights)];
        for (const [size, w] of plot.squares) {
          near(size, 8 * (0.5 + (w - least) / (most - least)), 1e-9, `${name} square of ${w}`);
        }
        expect(plot.ticks.includes(one), true);
        expect(plot.ticks.at(-1), title);
        expect(plot.prediction, true);
        const estimate = Number(want.estimate);
        const shownEstimate = (measure === "OR" ? Math.exp(estimate) : estimate).toFixed(2);
        expect(plot.summary.startsWith(shownEstimate + " ["), true);
        expect(plot.r.includes("forest(res, slab = dat[["), true);
        expect(plot.r.includes("atransf = exp"), measure === "OR");
        // The rows and their heading name the measure; a ratio is shown as the ratio, its log
        // (yi, as escalc gives it) beside.
        const yi = Number(readTable(join(fixtures, `${name}_expected.csv`))[0].yi);
        const [head, cell] = await page.$eval("#rows .study:first-child .yi", e =>
            [document.getElementById("yi-head").textContent, e.textContent]);
        expect(head, measure === "OR" ? "OR [CI]" : "SMD: yi [CI]");
        expect(cell.startsWith(measure === "OR" ? `OR ${Math.exp(yi).toFixed(4)} [` : `${yi.toFixed(4)} [`),
               true);
        expect(cell.includes(`yi = log OR = ${yi.toFixed(4)}, vi = `), measure === "OR");
      }
    }},
    {name: "sheet: on a 390-pixel phone the forest plot scrolls sideways, its text 11 pixels or more",
     viewport: [390, 800], stores: true, async run(page) {
      await studies(page);
      await addStudy(page, KINDS.cor, "Jones 2004", {ri: ".3", ni: "50"});
      await addStudy(page, KINDS.cor, "Lee 2010", {ri: ".1", ni: "80"});
      await page.waitForSelector("#plot svg");
      const [smallest, scrolls] = await page.evaluate(() => {
        const svg = document.querySelector("#plot svg");
        const scale = svg.getScreenCTM().a;
        const sizes = [...svg.querySelectorAll("text")].map(t => scale * Number(
            t.getAttribute("font-size") || svg.getAttribute("font-size")));
        const area = document.getElementById("plot");
        return [Math.min(...sizes), area.scrollWidth > area.clientWidth];
      });
      if (!(smallest >= 11)) throw new Error(`the plot's smallest text is ${smallest} pixels`);
      expect(scrolls, true);
      // The estimates beside the labels, on the screen; the intervals reached by scrolling.
      await plotted(page);
      expect(await page.$$eval("#plot g.study", all => all.map(g => {
        const box = g.children[3].getBoundingClientRect();
        return [g.children[3].textContent !== "", box.left >= 0 && box.right <= 390];
      })), [[true, true], [true, true]]);
      // What scrolls sideways is reached by keyboard (axe's scrollable-region-focusable).
      await plotted(page);
      expect(await axeViolations(page), []);
    }},
    {name: "sheet: a second coder's file compared with the sheet, as meta --compare compares " +
           "them; the merged file saved", stores: true, viewport: [1200, 800], async run(page) {
      page.on("dialog", d => d.accept());
      await studies(page);
      const save = await saving(page);
      const [first, second] = ["first", "second"].map(n => join(fixtures, "coders", n + ".csv"));
      await openFile(page, first);
      await (await page.$("#compare-file")).uploadFile(second);
      await page.waitForSelector("#compare-area:not([hidden])");
      // Below every study, the comparison takes the focus: its heading, not hundreds of Tabs away.
      expect(await page.evaluate(() => document.activeElement.id), "compare-title");
      const native = spawnSync(nativeCalc, ["meta", "--compare", first, second, "--merged",
                                            join(scratch, "merged.csv")], {encoding: "utf8"});
      expect(native.status, 1);
      // Every digit meta writes is in the cell's title; yi is shown to the rows' four decimals.
      const listed = await page.$$eval("#compare-table tbody tr",
          rows => rows.map(r => [...r.cells].map(c => c.title || c.textContent).join(",")));
      expect(listed, native.stdout.trim().split("\n").slice(1));
      expect(await page.$$eval("#compare-table tbody tr", rows => rows.map(r => r.textContent)
                 .filter(t => t.includes("yi differs"))),
             ["Orpington-Moderateyi-2.3176-2.7011yi differs by 0.3835",
              "Montreal-Homeyi-0.3840-0.3732yi differs by 0.0107"]);
      expect(await page.$eval("#compare-summary", e => e.textContent),
             `Against second.csv: ${native.stderr.replace("quorvane-calc: ", "").trim()}.`);
      expect(await save("#compare-merged", "first-merged.csv"),
             readFileSync(join(scratch, "merged.csv"), "utf8"));
      expect(await axeViolations(page), []);
    }},
    {name: "sheet: a coder's own column added, typed, renamed, saved, reopened and kept over " +
           "a reload", stores: true, viewport: [1200, 800], async run(page) {
      page.on("dialog", d => d.accept());
      await studies(page);
      const save = await saving(page);
      await addStudy(page, KINDS.cor, "Jones 2004", {ri: ".3", ni: "50"});
      await addStudy(page, KINDS.cor, "Lee 2010", {ri: ".1", ni: "80"});
      await page.click("#columns-open");
      expect(await page.evaluate(() => document.activeElement.id), "column-name");
      expect(await axeViolations(page), []);
      // A name meta reads is refused, by name.
      await page.keyboard.type("ni");
      await page.keyboard.press("Enter");
      expect(await page.$eval("#columns-said", e => e.textContent),
             "ni is a column meta reads: choose the kind of statistic that has it.");
      await page.$eval("#column-name", e => (e.value = ""));
      await page.keyboard.type("year");
      await page.keyboard.press("Enter");
      await page.click("#columns-close");
      await page.type("#rows .study:nth-child(1) input[data-column=year]", "2004");
      await page.type("#rows .study:nth-child(2) input[data-column=year]", "2010");
      expect(await page.$eval("#rows .study:nth-child(2) input[data-column=year]",
                              e => e.getAttribute("aria-label")), "year, Lee 2010");
      // Renamed: its cells go with it.
      await page.click("#columns-open");
      expect(await axeViolations(page), []);
      const rename = await page.$("#columns-list input[aria-label='Name of the column year']");
      await rename.click({clickCount: 3});
      await page.keyboard.type("published");
      await page.keyboard.press("Tab");
      // Written beside the labels in the plot, as forest's ilab columns (ticked in the list made
      // anew for the renamed column, not in the one the rename leaves).
      await page.waitForSelector("#columns-list input[aria-label='Name of the column published']");
      await steady(() => page.click("#columns-list input[type=checkbox]"));
      await page.click("#columns-close");
      const ilab = async () => {
        await plotted(page);
        return page.$$eval("#plot text.ilab", all => all.map(t => t.textContent));
      };
      expect(await ilab(), ["published", "2004", "2010"]);
      const saved = await save("#save", "studies.csv");
      const [head, first] = saved.split("\n");
      expect(head.split(",").slice(0, 4), ["study", "ri", "ni", "published"]);
      expect(first.split(",").slice(0, 4), ["Jones 2004", ".3", "50", "2004"]);
      // Kept over a reload, and typed again there.
      await page.reload();
      await page.waitForSelector("#sheet[data-ready=true]", {timeout: 15000});
      expect(await page.$eval("#rows .study:nth-child(2) input[data-column=published]", e => e.value),
             "2010");
      expect(await ilab(), ["published", "2004", "2010"]);
      // Reopened from the file: the column is the coder's again, typed like any cell.
      const path = join(scratch, "with-year.csv");
      writeFileSync(path, saved);
      await openFile(page, path);
      await page.type("#rows .study:nth-child(1) input[data-column=published]", "!");
      expect((await save("#save", "with-year.csv")).split("\n")[1].split(",")[3], "2004!");
    }},
    {name: "sheet: several effects of one study are grouped in the plot, said in the summary, " +
           "modelled by rma.mv in the R lines, and saved with both columns", stores: true,
     viewport: [1200, 800], async run(page) {
      page.on("dialog", d => d.accept());
      await studies(page);
      const save = await saving(page);
      const path = join(scratch, "effects.csv");
      writeFileSync(path, "study,outcome,ri,ni\nSmith 2004,recall,.30,50\nLee 2010,recall,.10,80\n" +
                          "Smith 2004,recognition,.22,50\nPark 2012,recall,.41,40\n" +
                          "Park 2012,transfer,.18,40\n");
      await openFile(page, path);
      await page.select("#measure", "ZCOR");
      await plotted(page);
      const names = await page.$$eval("#plot svg g > text:first-child", all => all.map(t => t.textContent));
      expect(names, ["Smith 2004: recall", "Smith 2004: recognition", "Lee 2010: recall",
                     "Park 2012: recall", "Park 2012: transfer"]);
      await plotted(page);
      expect((await page.$eval("#plot-summary", e => e.textContent)).startsWith(
          "5 effects from 3 studies (the study column), 2 of them with several: effects of one " +
          "study are not independent"), true);
      expect((await page.$eval("#r-code", e => e.textContent)).includes(
          "res <- rma.mv(yi, vi, random = ~ 1 | study/es_id, data = dat)"), true);
      const saved = await save("#save", "effects.csv");
      sameAsMeta(saved, path, "effects", "--measure", "ZCOR");
      expect(saved.split("\n")[2].split(",").slice(0, 2), ["Lee 2010", "recall"]);
    }},
    {name: "sheet: on a wide screen a study is one line, its details a keystroke away",
     stores: true, viewport: [1920, 900], async run(page) {
      await studies(page);
      await addStudy(page, KINDS.means, "Smith 2001",
                     {m1i: "12", m2i: "10", sd1i: "3", sd2i: "3.5", n1i: "20", n2i: "22"});
      const row = "#rows .study:first-child";
      const state = () => page.$eval(row, tr => [
          Math.round(tr.getBoundingClientRect().height) <= 45,
          tr.querySelector(".effects").offsetParent !== null,
          tr.querySelector("[data-column='action-Details']").getAttribute("aria-expanded")]);
      expect(await state(), [true, false, "false"]);
      await page.focus(`${row} input[data-column=n2i]`);
      await page.keyboard.down("Alt");
      await page.keyboard.press("ArrowDown");
      await page.keyboard.up("Alt");
      expect((await state()).slice(1), [true, "true"]);
      expect(await page.$eval(`${row} .effects`, e => e.textContent.startsWith("d = 0.6")), true);
      await page.keyboard.down("Alt");
      await page.keyboard.press("ArrowUp");
      await page.keyboard.up("Alt");
      expect((await state()).slice(1), [false, "false"]);
      // And by its button.
      await page.click(`${row} [data-column='action-Details']`);
      expect((await state()).slice(1), [true, "true"]);
    }},
    {name: "sheet: a column chosen as the subgroup gives each group's summary, as rma gives it",
     stores: true, viewport: [1200, 800], async run(page) {
      await byDesign(page, "first.csv");
      const pooled = readTable(join(fixtures, "pool_expected.csv"));
      await plotted(page);
      const texts = await page.$$eval("#plot polygon.subgroup", all => all.map(
          p => p.nextElementSibling.textContent + " | " + p.nextElementSibling.nextElementSibling.textContent));
      const want = ["RCT", "quasi"].map(g => {
        const p = pooled.find(c => c.case === `first_${g}`);
        const k = g === "RCT" ? 7 : 2;
        const two = v => Number(v).toFixed(2);
        return `design: ${g} (k = ${k}) | ${two(p.estimate)} [${two(p["ci.lb"])}, ${two(p["ci.ub"])}]`;
      });
      expect(texts, want);
      // Whether they differ: Q between the two summaries, as rma gives it on them (QE, QEp).
      const between = pooled.find(c => c.case === "first_between");
      await plotted(page);
      const said = await page.$eval("#plot-summary", e => ({...e.dataset, text: e.textContent}));
      near(Number(said.between_q), Number(between.QE), 1e-9, "Q between the subgroups");
      near(Number(said.between_q_p), Number(between.QEp), 1e-9, "its p");
      expect(/Test of subgroup differences: Q = 2\.51\d* \(1 df, p = 0\.11\d*\)/.test(said.text), true);
      const r = await page.$eval("#r-code", e => e.textContent);
      expect(r.includes('g <- trimws(dat[[3]]); grouped <- dat[!is.na(g) & g != "", ]\n' +
                        "sub <- lapply(split(grouped, trimws(grouped[[3]])), function(d) rma(yi, vi, data = d))"),
             true);
      expect(r.includes('rma(sapply(sub, coef), sei = sapply(sub, function(m) m$se), method = "FE")'),
             true);
      // As metafor's forest lays it out: each subgroup's heading, its studies, its diamond with its
      // heterogeneity (rma's QE, I2 and tau2 on its studies), weights beside the estimates, and
      // the test between the subgroups under the plot.
      const rowsY = await page.$$eval("#plot svg > text.heading, #plot svg > g.study > rect, #plot polygon",
          all => all.map(e => [Number(e.getAttribute("y") ?? e.dataset.y), e.tagName === "rect" ? "study"
                               : e.tagName === "polygon" ? e.getAttribute("class") || "summary" : e.textContent])
                    .sort((a, b) => a[0] - b[0]).map(([, what]) => what));
      expect(rowsY, ["design: RCT", ...Array(7).fill("study"), "subgroup", "design: quasi", "study", "study",
                     "subgroup", "summary"]);
      const four = v => Number(v).toFixed(4);
      expect(await page.$$eval("#plot text.subgroup-text", all => all.map(t => t.textContent)),
             ["RCT", "quasi"].map(g => pooled.find(c => c.case === `first_${g}`)).map((p, i) =>
                 `Q = ${four(p.QE)}, df = ${[6, 1][i]}, p ${p.QEp < 1e-4 ? "< 0.0001" : "= " + four(p.QEp)}; ` +
                 `I² = ${Number(p.I2).toFixed(1)}%, ` +
                 `τ² = ${four(p.tau2)}`));
      expect(await page.$eval("#plot text.between", t => t.textContent),
             `Test for subgroup differences: Q = ${four(between.QE)}, df = 1, p = ${four(between.QEp)}`);
      const whole = pooled.find(c => c.case === "normand1999");  // the same studies, all of them
      const weights = await page.$$eval("#plot g.study text.weight", all => all.map(t => t.textContent));
      expect(weights.includes(`${Number(whole["w.max"]).toFixed(1)}%`), true);
      // By estimate: within each subgroup, the smallest first.
      await page.select("#plot-order", "estimate");
      await plotted(page);
      const estimates = await page.$$eval("#plot g.study", all => all.map(g => parseFloat(g.children[3].textContent)));
      expect([estimates.slice(0, 7), estimates.slice(7)].every(part => part.every((v, i) => !i || part[i - 1] <= v)),
             true);
      // Kept with the sheet.
      await page.reload();
      await page.waitForSelector("#plot polygon.subgroup", {timeout: 15000});
    }},
    {name: "sheet: studies with no subgroup are left out of the subgroups and said, and the test " +
           "is the one the R lines give", stores: true, viewport: [1200, 800], async run(page) {
      await byDesign(page, "blank_design.csv");
      await plotted(page);
      const said = await page.$eval("#plot-summary", e => ({...e.dataset, text: e.textContent}));
      const between = readTable(join(fixtures, "pool_expected.csv")).find(c => c.case === "blank_between");
      near(Number(said.between_q), Number(between.QE), 1e-9, "Q between the subgroups");
      near(Number(said.between_q_p), Number(between.QEp), 1e-9, "its p");
      expect(said.text.includes("(1 df, p = 0.0257"), true);
      expect(said.text.includes("2 studies have no design: left out of the subgroups and of their " +
                                "test (as in the R lines)."), true);
      expect(await page.$$eval("#plot polygon.subgroup", all => all.map(
          p => p.nextElementSibling.textContent)), ["design: RCT (k = 5)", "design: quasi (k = 2)"]);
    }},
    {name: "sheet: a label's line breaks (a title pasted from a PDF) are shown and kept through " +
           "typing in its box", stores: true, async run(page) {
      page.on("dialog", d => d.accept());
      await studies(page);
      const save = await saving(page);
      const path = join(scratch, "breaks.csv");
      writeFileSync(path, 'study,ri,ni\n"Smith\nA trial of X",.3,50\n');
      await openFile(page, path);
      const box = "#rows .study:first-child input.label";
      expect(await page.$eval(box, e => e.value), "Smith\u21b5A trial of X");
      await page.focus(box);
      await page.keyboard.press("End");
      await page.keyboard.type(", 2004");
      expect((await save("#save", "breaks.csv")).split("\n").slice(1, 3).join("\n").startsWith(
          '"Smith\nA trial of X, 2004",'), true);
    }},
    {name: "sheet: a save the browser refuses is not taken as saved: Open still asks, after a " +
           "reload too", stores: true, async run(page) {
      const asked = [];
      page.on("dialog", d => {
        asked.push(d.message());
        d.dismiss();
      });
      const session = await page.createCDPSession();
      await session.send("Browser.setDownloadBehavior", {behavior: "deny",
                                                         browserContextId: page.browserContext().id});
      await studies(page);
      await addStudy(page, KINDS.cor, "A", {ri: "0.3", ni: "50"});
      await page.click("#save");
      await page.waitForFunction(s => document.getElementById("message").textContent === s, {},
                                 SENT("studies.csv"));
      const path = join(scratch, "other.csv");
      writeFileSync(path, "study,ri,ni\nB,.1,80\n");
      const want = "Opening a file replaces the sheet. It was sent to your browser's downloads as " +
                   "studies.csv, but the page cannot see whether it was saved there. Open it?";
      for (const again of [false, true]) {
        if (again) {
          await page.reload();
          await page.waitForSelector("#sheet[data-ready=true]", {timeout: 15000});
        }
        asked.length = 0;
        await (await page.$("#file")).uploadFile(path);
        for (let i = 0; i < 200 && !asked.length; ++i) await new Promise(r => setTimeout(r, 50));
        expect(asked, [want]);
        expect(await labels(page), ["A"]);
      }
    }},
    {name: "sheet: a study typed a second before the browser is killed comes back when it starts " +
           "again, and is said", stores: true, async run() {
      // A browser of its own, on a profile of its own, killed as a crash or a power cut kills it.
      const profile = mkdtempSync(join(scratch, "profile-"));
      const open = async () => {
        const own = await launch({userDataDir: profile});
        const tab = await own.newPage();
        await tab.goto(pageUrl);
        await tab.waitForSelector("#status[data-drawn=true]", {timeout: 15000});
        await studies(tab);
        return [own, tab];
      };
      let [own, tab] = await open();
      await addStudy(tab, KINDS.cor, "Typed before the crash", {ri: "0.3", ni: "50"});
      // Killed a second after the page kept it (its storage, and the copy on disk begun), however
      // loaded the machine that runs this.
      await tab.waitForFunction(() => (localStorage.getItem("quorvane.sheet:" + location.pathname) || "")
                                          .includes('"ni":"50"'), {polling: 50, timeout: 10000});
      await new Promise(done => setTimeout(done, 1000));
      own.process().kill("SIGKILL");
      await new Promise(done => own.process().exitCode !== null ? done() : own.process().once("exit", done));
      [own, tab] = await open();
      try {
        expect(await labels(tab), ["Typed before the crash"]);
        // (From the copy on disk, said so, where the browser's storage lost it: Chromium's
        // usually has, a second after the key.)
        expect((await tab.$eval("#message", e => e.textContent)).startsWith(
            "The sheet kept in this browser: 1 study."), true);
      } finally {
        await own.close();
      }
    }},
    {name: "sheet: a block pasted from a spreadsheet or a PDF table fills the cells under the " +
           "cursor and the studies below, with one undo", stores: true, viewport: [1200, 800],
     async run(page) {
      await studies(page);
      await addStudy(page, KINDS.means, "A", {});
      const pasteInto = (selector, text) => page.$eval(selector, (box, text) => {
        const data = new DataTransfer();
        data.setData("text/plain", text);
        box.focus();
        box.dispatchEvent(new ClipboardEvent("paste", {clipboardData: data, bubbles: true,
                                                       cancelable: true}));
      }, text);
      // As a spreadsheet copies two rows of six cells.
      await pasteInto("#rows .study:first-child input[data-column=m1i]",
                      "12\t10\t3\t3.5\t20\t22\r\n11\t9\t2.5\t3\t30\t31\r\n");
      const values = () => page.$$eval("#rows .study", all => all.map(tr =>
          ["m1i", "m2i", "sd1i", "sd2i", "n1i", "n2i"].map(
              c => tr.querySelector(`input[data-column=${c}]`)?.value ?? "").join(" ")));
      expect(await values(), ["12 10 3 3.5 20 22", "11 9 2.5 3 30 31"]);
      const [yi] = await yiVi(page, 2);
      near(yi, 0.713942965317029, 1e-12, "the pasted study's g");  // escalc on 11, 9, 2.5, 3, 30, 31
      expect(await page.$eval("#undo", e => e.textContent), "Undo paste (12 cells)");
      // A PDF table's line: numbers between blanks, onto the second study's SDs.
      await pasteInto("#rows .study:nth-child(2) input[data-column=sd1i]", "2.0 2.8\n");
      expect((await values())[1], "11 9 2.0 2.8 30 31");
      // A label with blanks is one value, left to the browser: nothing spreads.
      await pasteInto("#rows .study:nth-child(2) input.label", "Lee et al. 2010\n");
      expect((await values())[1], "11 9 2.0 2.8 30 31");
      expect(await page.$eval("#undo", e => e.textContent), "Undo paste (2 cells)");
      // One undo takes the last block back, another the first, the new study with it.
      await page.click("#undo");
      expect((await values())[1], "11 9 2.5 3 30 31");
      // Redo makes it again, Undo takes it back once more.
      expect(await page.$eval("#redo", e => [e.textContent, e.disabled]), ["Redo paste", false]);
      await page.click("#redo");
      expect((await values())[1], "11 9 2.0 2.8 30 31");
      await page.click("#undo");
      expect((await values())[1], "11 9 2.5 3 30 31");
      await page.click("#undo");
      expect(await values(), ["     "]);
      // A paste typed over since stays: undoing it would take the typing back too.
      await pasteInto("#rows .study:first-child input[data-column=m1i]",
                      "12\t10\t3\t3.5\t20\t22\r\n11\t9\t2.5\t3\t30\t31\r\n");
      await page.type("#rows .study:nth-child(2) input[data-column=n2i]", "9");
      await page.click("#undo");
      expect([await page.$eval("#message", e => e.textContent), (await values())[1],
              await page.$eval("#undo", e => e.disabled)],
             ["The paste cannot be undone: study 2: n2i was changed since, and undoing it would " +
              "take that back too. It stays as it is.", "11 9 2.5 3 30 319", true]);
    }},
    {name: "sheet: a pasted paragraph's results are offered as studies, each kept or left",
     stores: true, async run(page) {
      await studies(page);
      const save = await saving(page);
      await page.click("#paste-open");
      expect(await page.$eval("#paste", d => d.open), true);
      expect(await page.evaluate(() => document.activeElement.id), "paste-text");
      expect(await axeViolations(page), []);
      // As a PDF pastes it: mathematical letters, a minus sign, a line break.
      const paragraph = "Recall rose, \u{1d461}(38) = 2.10, \u{1d45d} = .042, d = 0.68; age did " +
                        "not differ,\nt(38) = 0.40, ns. A D = 0.12, p = .30 was seen; " +
                        "r(48) = \u2212.30, p = .01.";
      await page.$eval("#paste-text", (e, text) => {
        e.value = text;
        e.dispatchEvent(new Event("input"));
      }, paragraph);
      await page.waitForFunction(() => document.getElementById("paste-found").textContent ===
                                       "3 results found, 1 not read (said below).");
      const offered = await page.$$eval("#paste-list li", all => all.map(li => ({
        checked: li.querySelector("input").checked, disabled: li.querySelector("input").disabled,
        text: li.textContent})));
      expect(offered.map(o => [o.checked, o.disabled]),
             [[true, false], [true, false], [false, true], [true, false]]);
      expect(offered[2].text.includes("not read: D is a Kolmogorov-Smirnov statistic"), true);
      expect(offered[3].text.includes("p = .01 reported, r(48) = -0.30 gives p = .034"), true);
      await page.click("#paste-list li:nth-child(2) input");  // leave the second out
      expect(await page.$eval("#paste-add", b => b.textContent), "Add 2 studies");
      await page.click("#paste-add");
      expect(await page.$eval("#paste", d => d.open), false);
      expect(await page.$$eval("#rows input[data-column=reported]", all => all.map(e => e.value)),
             ["\u{1d461}(38) = 2.10, \u{1d45d} = .042, d = 0.68", "r(48) = \u2212.30, p = .01"]);
      expect((await page.$eval("#message", e => e.textContent)).startsWith("Added 2 studies"), true);
      // Saved, they are what meta makes of the same file.
      const saved = await save("#save", "studies.csv");
      const path = join(scratch, "pasted.csv");
      writeFileSync(path, saved);
      sameAsMeta(saved, path, "pasted studies");
      expect(saved.includes("p = .01 reported, r(48) = -0.30 gives p = .034"), true);
    }},
    {name: "sheet: an article's PDF is read page by page, as quorvane-calc extract reads it",
     stores: true, async run(page) {
      if (!articlePdf) return;  // built without the window's Qt: no PDF is made to read
      await studies(page);
      const save = await saving(page);
      await page.click("#paste-open");
      await (await page.$("#paste-file")).uploadFile(articlePdf);
      await page.waitForFunction(() => /found|cannot/.test(
          document.getElementById("paste-found").textContent), {timeout: 20000});
      expect(await page.$eval("#paste-found", e => e.textContent),
             "5 results found. Page 2 of 3 holds no text (a picture of a page?): nothing read " +
             "from it.");
      // Each result where the native command finds it, read from the same PDF by Poppler.
      const native = spawnSync(nativeCalc, ["extract", articlePdf], {encoding: "utf8"});
      expect(native.status, 0);
      // Its page and its text's start (pdf.js and Poppler may break a page's lines otherwise).
      const wanted = [...native.stdout.matchAll(/^(\d+),\d+,\d+,("(?:[^"]|"")*"|[^,]*),/gm)]
          .map(m => [`page ${m[1]}, line `, m[2].replace(/^"|"$/g, "").replace(/\s+/g, " ")]);
      const offered = await page.$$eval("#paste-list li", all => all.map(li => li.textContent));
      expect(offered.length, wanted.length);
      offered.forEach((text, i) => {
        expect(text.startsWith(wanted[i][0]), true);
        expect(text.includes(wanted[i][1]), true);
      });
      expect(offered[0].includes("group 1: the group printed first; group 2: control group"), true);
      // Only the groups' means with their t kept: a study of two groups, checked by its t.
      for (const box of (await page.$$("#paste-list input")).slice(1)) await box.click();
      await page.click("#paste-add");
      const saved = await save("#save", "studies.csv");
      const path = join(scratch, "article.csv");
      writeFileSync(path, saved);
      sameAsMeta(saved, path, "a study from an article");
      expect(saved.split("\n")[0].startsWith("study,m1i,sd1i,n1i,m2i,sd2i,n2i,reported,"), true);
      expect(saved.split("\n")[1].startsWith(",14.2,3.1,40,12.6,3.4,38,"), true);
      expect(saved.includes("t(76) = 2.17, p = .033, d = 0.49"), true);
      // A file that is no PDF after all is said, and nothing is offered from it.
      await page.click("#paste-open");
      const broken = join(scratch, "broken.pdf");
      writeFileSync(broken, "%PDF-1.4\nnot a PDF after all\n");
      await (await page.$("#paste-file")).uploadFile(broken);
      await page.waitForFunction(() => /cannot be read/.test(
          document.getElementById("paste-found").textContent), {timeout: 20000});
      expect(await page.$$eval("#paste-list li", all => all.length), 0);
      // A long text file: read in pieces (the thousandth result stands in the fourth), not
      // shown in the box, its first thousand results listed, each on its own line.
      const long = join(scratch, "long.txt");
      writeFileSync(long, Array.from({length: 1200}, (_, i) =>
          `Study ${i + 1} ${"found the same difference again, ".repeat(6)}t(38) = 2.10, p = .042.`)
          .join("\n\n"));
      await (await page.$("#paste-file")).uploadFile(long);
      await page.waitForFunction(() => /found/.test(
          document.getElementById("paste-found").textContent), {timeout: 60000});
      expect(await page.$eval("#paste-found", e => e.textContent),
             "1200 results found; the first 1000 are listed: read the text a part at a time, or " +
             "all of it with quorvane-calc extract.");
      expect(await page.$$eval("#paste-list li", all => all.length), 1000);
      expect(await page.$eval("#paste-list li:last-child", li => li.textContent),
             "line 1999: t(38) = 2.10, p = .042");
      expect(await page.$eval("#paste-text", t => [t.value, t.placeholder.startsWith(
          "The text of long.txt (")]), ["", true]);
    }},
    {name: "sheet: the checks across the studies mark a study in its row and in the plot",
     stores: true, async run(page) {
      page.on("dialog", d => d.accept());
      await studies(page);
      await openFile(page, join(fixtures, "normand1999.csv"));
      // Orpington-Moderate lies far from the rest, as metafor's rstudent finds (-3.2).
      await page.waitForFunction(() => document.querySelectorAll("#rows .study.flagged").length === 1,
                                 {timeout: 10000});
      const row = await page.$eval("#rows .study.flagged", tr => [
        tr.querySelector("input.label").value, tr.querySelector(".across").textContent]);
      expect(row[0], "3");  // the fixture's study column numbers them; the third, Orpington-Moderate
      expect(row[1].startsWith("Across the studies: yi = -2.32 lies far from the other studies " +
                               "(studentized residual -3.2"), true);
      await plotted(page);
      expect(await page.$$eval("#plot svg g text:first-child", all =>
          all.filter(t => t.textContent.startsWith("\u2691")).map(t => t.textContent)),
             ["\u2691 3"]);
      expect((await page.$eval("#across-summary", e => e.textContent)).startsWith(
          "Across the studies, 1 study is marked"), true);
      // The plot's count in the same words.
      expect((await page.$eval("#plot-summary", e => e.textContent)).endsWith(
          "\u2691 marks 1 study (1 by the checks across the studies): see the row."), true);
      // Entered twice: a copy is marked with the study it repeats, and deleting it clears both.
      await page.click("#rows .study:nth-child(2) [data-column='action-Duplicate']");
      await page.waitForFunction(() => document.querySelectorAll("#rows .study.flagged").length === 3,
                                 {timeout: 10000});
      expect(await page.$eval("#rows .study:nth-child(3) .across", e => e.textContent),
             "Across the studies: the same values as row 2: one study entered twice? (two studies " +
             "of this table agree so by chance under 1 in a million)");
      await page.click("#rows .study:nth-child(3) [data-column='action-Delete']");
      await page.waitForFunction(() => document.querySelectorAll("#rows .study.flagged").length === 1,
                                 {timeout: 10000});
      // Another measure, another check: as mean differences no study lies far (meta --measure MD
      // flags none), and no mark of the standardised ones stays, in the rows or the summary.
      await page.select("#measure", "MD");
      await page.waitForFunction(() => !document.querySelector("#rows .study.flagged"),
                                 {timeout: 10000});
      await plotted(page);
      expect([await page.$eval("#across-summary", e => e.textContent),
              (await page.$eval("#plot-summary", e => e.textContent)).includes("\u2691")], ["", false]);
    }},
    {name: "sheet: effect sizes given as they are (yi with vi or sei) open, are typed, pooled and " +
           "saved as meta writes them", stores: true, async run(page) {
      page.on("dialog", d => d.accept());
      await studies(page);
      // As published meta-analyses give them (metafor's dat.hackshaw1998, its first studies).
      const path = join(scratch, "given.csv");
      writeFileSync(path, "study,author,yi,vi\n1,Garfinkel,0.165514438477573,0.0187768854850681\n" +
                          "2,Hirayama,0.371563556432483,0.0330440386620208\n3,Butler,0.703097511413113,0.5401958642\n");
      await openFile(page, path);
      expect(await page.$$eval("#rows select[data-column=kind]", all => all.map(s => s.value)),
             Array(3).fill("an effect size as given"));
      expect(await yiVi(page, 1), [0.165514438477573, 0.0187768854850681]);
      // One typed: its kind by its first letter, yi and its SE.
      await page.click("#add");
      await page.keyboard.type("4");
      await page.keyboard.press("Tab");
      await page.keyboard.type("Y");
      await page.type("#rows .study:last-child input[data-column=yi]", "-0.2");
      await page.type("#rows .study:last-child input[data-column=sei]", "0.25");
      await page.waitForFunction(() => document.querySelectorAll("#rows .study .yi")[3]?.title,
                                 {timeout: 10000});
      expect(await yiVi(page, 4), [-0.2, 0.0625]);
      await plotted(page);
      expect((await page.$eval("#plot-summary", e => e.textContent)).includes("of 4 studies"), true);
      const save = await saving(page);
      const saved = await save("#save", "given.csv");
      const again = join(scratch, "given-saved.csv");
      writeFileSync(again, saved);
      sameAsMeta(saved, again, "given effect sizes");
      expect(saved.split("\n")[4].startsWith("4,,-0.2,0.0625,0.25,"), true);  // vi from sei, in place
    }},
    {name: "sheet: an earlier run's yi and vi of a computed study go once its values change, " +
           "never taken for an effect size given", stores: true, async run(page) {
      page.on("dialog", d => d.accept());
      await studies(page);
      const path = join(scratch, "computed.csv");
      writeFileSync(path, "study,m1i,m2i,sd1i,sd2i,n1i,n2i\nA,10,8,3,3,20,20\nB,12,9,4,4,30,30\n");
      const once = join(scratch, "computed-once.csv");
      writeFileSync(once, meta(path).out);
      await openFile(page, once);
      // m1i deleted: the row has no route, and says so; its old yi is not kept as given.
      await page.click("#rows .study:first-child input[data-column=m1i]", {clickCount: 3});
      await page.keyboard.press("Backspace");
      await page.waitForFunction(() => /m1i is missing/.test(
          document.querySelector("#rows .study:first-child .why").textContent), {timeout: 10000});
      expect(await page.$eval("#rows .study:first-child .yi", e => e.textContent.trim()), "");
      const save = await saving(page);
      const saved = await save("#save", "computed-once.csv");
      expect(saved.split("\n")[1].split(",").slice(0, 9).join(), "A,,8,3,3,20,20,,");
      // Typed again, it is computed as before.
      await page.type("#rows .study:first-child input[data-column=m1i]", "10");
      await page.waitForFunction(() => document.querySelector("#rows .study:first-child .yi")
                                           .textContent.trim() !== "", {timeout: 10000});
    }},
    {name: "sheet: a study whose own check fails is marked in its row and in the plot",
     stores: true, async run(page) {
      await studies(page);
      await addStudy(page, KINDS.cor, "A", {ri: "0.30", ni: "50", reported: "r(48) = .30, p = .03"});
      // (not A's values again: the checks across the studies would rightly say it was entered twice)
      await addStudy(page, KINDS.cor, "B", {ri: "0.30", ni: "52", reported: "r(50) = .30, p = .01"});
      await addStudy(page, KINDS.cor, "C", {ri: "0.10", ni: "80"});
      await page.waitForFunction(() => document.querySelectorAll("#rows .study .yi").length === 3 &&
                                 document.querySelector("#plot svg"), {timeout: 10000});
      // On a loaded machine the last keys' results may still be on their way: wait for them, then
      // hold the rows to what they must show.
      await page.waitForFunction(() => [...document.querySelectorAll("#rows .study")]
          .map(tr => tr.classList.contains("flagged")).join() === "false,true,false",
          {timeout: 10000}).catch(() => {});
      expect(await page.$$eval("#rows .study", all => all.map(tr => tr.classList.contains("flagged"))),
             [false, true, false]);
      await plotted(page);
      expect(await page.$$eval("#plot svg g text:first-child", all =>
          all.filter(t => t.textContent.startsWith("\u2691")).map(t => t.textContent)), ["\u2691 B"]);
      await plotted(page);
      expect((await page.$eval("#plot-summary", e => e.textContent)).endsWith(
          "\u2691 marks 1 study (1 by its own row's checks): see the row."), true);
      // Mended, the mark goes.
      await page.click("#rows .study:nth-child(2) input[data-column=reported]", {clickCount: 3});
      await page.keyboard.type("r(50) = .30, p = .03");
      await page.waitForFunction(() => !document.querySelector("#rows .study.flagged"), {timeout: 10000});
      await plotted(page);
      expect(await page.$$eval("#plot svg g text:first-child", all =>
          all.filter(t => t.textContent.startsWith("\u2691")).length), 0);
    }},
    {name: "sheet: a long file's rows are made as they are reached, every study saved",
     stores: true, async run(page) {
      const path = join(scratch, "long.csv");
      writeFileSync(path, "study,ri,ni\n" + Array.from({length: 450}, (_, i) => `S${i + 1},0.3,${50 + i}`)
                    .join("\n") + "\n");
      await studies(page);
      const save = await saving(page);
      await openFile(page, path);
      const made = await page.$$eval("#rows .study", all => all.length);
      expect(made < 450, true);
      // Enter below the last row made goes on into the next study, made for it.
      await page.focus(`#rows .study:nth-child(${made}) input[data-column=ni]`);
      await page.keyboard.press("Enter");
      expect(await page.evaluate(() => document.activeElement.getAttribute("aria-label")),
             `N, total, S${made + 1}`);
      await page.waitForFunction(() => {
        document.getElementById("rows").nextElementSibling.scrollIntoView();
        return document.getElementById("sheet").dataset.shown === "450";
      }, {polling: 50});
      expect(await page.$eval("#rows .study:last-child input.label", e => e.value), "S450");
      expect((await save("#save", "long.csv")).trim().split("\n").length, 451);
    }},
    {name: "sheet: a 360-pixel phone shows each study as a card", viewport: [360, 640],
     stores: true, async run(page) {
      await studies(page);
      await addStudy(page, null, "Smith 2004", {m1i: "10", m2i: "8", sd1i: "2", sd2i: "2",
                                                n1i: "20", n2i: "20"});
      expect(await page.$eval("#rows .study", e => getComputedStyle(e).display), "block");
      expect(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), true);
      expect(await page.$$eval("#rows input[data-column]", all => all.map(e => e.inputMode)),
             ["", "text", "text", "decimal", "decimal", "decimal", "decimal", ""]);
    }},
    {name: "sheet: dark mode readable, measured on pixels", scheme: "dark", stores: true,
     viewport: [1000, 700], async run(page) {
      await studies(page);
      await addStudy(page, "a correlation", "Jones 2010", {ri: "0.3", ni: "50"});
      await addStudy(page, "a correlation", "Lee", {ri: "2", ni: "50"});
      for (const selector of ["#rows .study:first-child .effects", "#rows .study:first-child .yi",
                              "#rows .study:nth-child(2) .why", "#kept", "#plot", "#add",
                              "#rows input.label"]) {
        const png = await (await page.$(selector)).screenshot({encoding: "base64"});
        const ratio = await textContrast(png);
        if (ratio < 4.5) throw new Error(`${selector}: contrast ${ratio.toFixed(2)}:1`);
      }
    }},
    {name: "sheet: storage refused is told, never silent", stores: true, async run(page) {
      await page.evaluateOnNewDocument(() => {
        Storage.prototype.setItem = () => {
          throw new DOMException("full", "QuotaExceededError");
        };
      });
      await page.reload();
      await page.waitForSelector("#status[data-drawn=true]");
      await studies(page);
      await addStudy(page, "a correlation", "Lee", {ri: "0.3"});
      await page.waitForFunction(() => document.getElementById("message").textContent.startsWith(
          "This browser refused to keep the sheet (QuotaExceededError)"));
    }},
  ];
}

// --- The sheet loses nothing ------------------------------------------------------------------

const labels = page => page.$$eval("#rows input.label", all => all.map(e => e.value));
// Waits for a tab to show these labels; says what it shows if it does not.
// (Waited for up to 30 s: a tab in the background of a loaded machine is slow to be told.)
async function showing(page, want) {
  try {
    await page.waitForFunction(w => [...document.querySelectorAll("#rows input.label")]
                                        .map(e => e.value).join() === w, {timeout: 30000, polling: 100},
                            want.join());
  } catch {
    throw new Error(`want ${want.join()}, the tab shows ${(await labels(page)).join()}`);
  }
}
// The studies kept for the page at `path` (this page's own unless given).
const keptStudies = page => page.evaluate(() => {
  const kept = JSON.parse(localStorage.getItem("quorvane.sheet:" + location.pathname) || "null");
  return kept ? kept.sheet.rows.length : 0;
});
// A second tab of the same browser, at `url`, on its sheet.
async function tab(page, url = pageUrl) {
  const other = await page.browserContext().newPage();
  other.on("dialog", d => d.accept());
  await other.setViewport({width: 800, height: 420});
  await other.goto(url);
  await other.waitForSelector("#status[data-drawn=true]", {timeout: 15000});
  await studies(other);
  return other;
}
// What meta says of a file: its output, or its reason for refusing it.
function meta(path, ...options) {
  const run = spawnSync(nativeCalc, ["meta", ...options, path], {maxBuffer: 1 << 30});
  return run.status === 2 ? {error: run.stderr.toString().replace(/^quorvane-calc: |\n$/g, "")}
                          : {out: run.stdout.toString()};
}
function sameAsMeta(saved, path, what, ...options) {
  const want = meta(path, ...options).out;
  if (saved === want) return;
  const [a, b] = [saved, want ?? ""].map(t => t.split("\n"));
  const line = a.findIndex((l, i) => l !== b[i]);
  throw new Error(`${what}: the saved file differs from meta's output on line ${line + 1}:` +
                  `\n  page ${JSON.stringify(a[line])}\n  meta ${JSON.stringify(b[line])}`);
}

function keepingFlows() {
  return [
    ...[[1200, 800], [1920, 1080]].map(viewport => ({
      name: `sheet: a label is shown whole, not cut (${viewport[0]} pixels wide)`, stores: true, viewport,
      async run(page) {
        await studies(page);
        await addStudy(page, KINDS.cor, "Comstock & Webster, 1947", {ri: ".3", ni: "50"});
        expect(await page.$eval("#rows input.label", b => b.scrollWidth <= b.clientWidth), true);
      }})),
    {name: "sheet: a row with a field past the header's last column is read as meta reads it, " +
           "kept through a reload, and its field dropped when asked", stores: true, async run(page) {
      page.on("dialog", d => d.accept());
      await studies(page);
      const save = await saving(page);
      const path = join(scratch, "extra.csv");
      writeFileSync(path, "study,ri,ni\nA,.3,50,from Table 2\nB,.1,80\n");
      await openFile(page, path);
      expect(await page.$eval("#message", e => e.textContent.startsWith("Opened extra.csv: 2 studies")), true);
      sameAsMeta(await save("#save", "extra.csv"), path, "extra.csv");
      await page.reload();
      await page.waitForSelector("#sheet[data-ready=true]", {timeout: 15000});
      expect(await page.$eval("#rows .study:first-child .why", e => e.textContent), "the row has 4 fields, the header 3");
      await page.click("#rows .study:first-child button.drop-extra");
      await page.waitForFunction(() => document.querySelector("#rows .study:first-child .yi").textContent !== "");
      expect(await page.$$eval("#rows .study:first-child button.drop-extra", all => all.length), 0);
    }},
    {name: "sheet: another tab's typing leaves the rows under the pointer where they are",
     stores: true, viewport: [1200, 800], async run(page) {
      page.on("dialog", d => d.accept());
      await studies(page);
      const path = join(scratch, "sixty.csv");
      writeFileSync(path, "study,ri,ni,notes\n" + Array.from({length: 60}, (_, i) =>
          `S${i + 1},0.${i % 9 + 1},${40 + i},${"a long note ".repeat(i % 4 * 6)}`).join("\n") + "\n");
      await openFile(page, path);
      const other = await tab(page);
      await other.setViewport({width: 1200, height: 800});
      await other.waitForFunction(() => document.querySelectorAll("#rows .study").length >= 50);
      await other.$eval("#rows .study:nth-child(40)", tr => tr.scrollIntoView());
      await new Promise(done => setTimeout(done, 300));
      await other.mouse.move(600, 400);
      const under = () => other.evaluate(() => document.elementFromPoint(600, 400)?.closest(".study")?.dataset.id);
      const before = await under();
      if (!before) throw new Error("no study under the pointer");
      // Typed in the first tab, in a study far above: each key is kept and taken by the other.
      await page.bringToFront();
      await page.click("#rows .study:first-child input[data-column=notes]");
      for (const key of "a longer note, typed") {
        await page.keyboard.type(key);
        await new Promise(done => setTimeout(done, 120));
      }
      await other.waitForFunction(() => document.querySelector("#rows .study:first-child input[data-column=notes]")
                                          .value.endsWith("typed"), {timeout: 10000, polling: 100});
      await new Promise(done => setTimeout(done, 300));
      expect(await under(), before);
      await other.close();
    }},
    {name: "sheet: two tabs keep each other's studies, whichever types last; Clear stays cleared",
     stores: true, async run(page) {
      page.on("dialog", d => d.accept());
      const path = join(scratch, "three.csv");
      writeFileSync(path, "study,ri,ni\nA,0.1,40\nB,0.2,50\nC,0.3,60\n");
      await studies(page);
      await openFile(page, path);
      const other = await tab(page);
      expect(await labels(other), ["A", "B", "C"]);
      await addStudy(other, "a correlation", "D", {ri: "0.4", ni: "70"});
      await addStudy(other, "a correlation", "E", {ri: "0.5", ni: "80"});
      // The first tab shows them as soon as they are kept; its edit keeps them all.
      await page.bringToFront();
      await showing(page, ["A", "B", "C", "D", "E"]);
      // Typed as a person types: into the box that has the focus, which a late change from the
      // other tab redraws, the focus kept (an element found beforehand may be gone by then).
      await steady(() => page.click("#rows .study:first-child input.label"));
      await page.keyboard.press("End");
      await page.keyboard.type("1");
      for (const p of [page, other]) await showing(p, ["A1", "B", "C", "D", "E"]);
      await page.waitForFunction(() => JSON.parse(localStorage.getItem(
          "quorvane.sheet:" + location.pathname)).sheet.rows.length === 5, {polling: 100});
      // Typing in one tab goes on while the other's change arrives.
      await other.bringToFront();
      await steady(() => other.click("#rows .study:nth-child(5) input.label"));
      await other.keyboard.type("x");
      await page.$eval("#rows .study:nth-child(2) input.label", e => {
        e.value += "2";
        e.dispatchEvent(new Event("input"));
      });
      await other.keyboard.type("y");
      for (const p of [page, other]) await showing(p, ["A1", "B2", "C", "D", "Exy"]);
      // Cleared in one tab: the other shows it, and its next keystroke does not bring it back.
      await page.bringToFront();
      await steady(() => page.click("#clear"));
      await other.bringToFront();
      await showing(other, []);
      await other.keyboard.type("z");
      await addStudy(other, "a correlation", "F", {ri: "0.3", ni: "50"});
      await showing(page, ["F"]);
      expect(await keptStudies(other), 1);
      // A long file opened in one tab: the other computes it as it comes, the last study too.
      const long = join(scratch, "three-thousand.csv");
      writeFileSync(long, "study,ri,ni\n" + Array.from({length: 3000}, (_, i) => `L${i + 1},0.3,${50 + i}`)
                    .join("\n") + "\n");
      await openFile(other, long);
      await page.bringToFront();
      await page.waitForFunction(() => window.quorvaneSheet.count() === 3000 &&
                                       document.querySelector("#rows .study:first-child .yi")?.title,
                                 {timeout: 30000, polling: 50});
      await page.waitForFunction(() => {
        document.getElementById("rows").nextElementSibling.scrollIntoView();
        return document.getElementById("sheet").dataset.shown === "3000" &&
               document.querySelector("#rows .study:last-child .yi")?.title;
      }, {timeout: 30000, polling: 50});
      await other.close();
    }},
    {name: "sheet: storage cleared by another page: the sheet on screen is written back whole, " +
           "and said", stores: true, async run(page) {
      page.on("dialog", d => d.accept());
      await studies(page);
      await addStudy(page, KINDS.cor, "Kept", {ri: "0.3", ni: "50"});
      await addStudy(page, KINDS.cor, "Also", {ri: "0.2", ni: "60"});
      const keptRows = () => page.waitForFunction(() => JSON.parse(localStorage.getItem(
          "quorvane.sheet:" + location.pathname) || "null")?.sheet.rows.length === 2,
                                                  {polling: 100, timeout: 10000});
      await keptRows();
      // Reopened, the sheet has no change of this visit to put back on its own.
      await page.reload();
      await page.waitForSelector("#sheet[data-ready=true]", {timeout: 15000});
      // Another local page clears its storage: file:// pages share it.
      const another = join(scratch, "another.html");
      writeFileSync(another, "<!DOCTYPE html><title>Another page</title>");
      const other = await page.browserContext().newPage();
      await other.goto(pathToFileURL(another).href);
      await other.evaluate(() => localStorage.clear());
      await page.bringToFront();
      await keptRows();
      expect([await labels(page), await page.$eval("#message", e => e.textContent)],
             [["Kept", "Also"], "Another page cleared this browser's storage: the sheet on " +
                                "screen is kept again, all 2 studies."]);
      await other.close();
    }},
    {name: "sheet: a copy of the page elsewhere keeps its own sheet, and offers the other's",
     stores: true, async run(page) {
      page.on("dialog", d => d.accept());
      const copies = [join(scratch, "copy-a"), join(scratch, "copy-b")].map(folder => {
        mkdirSync(folder, {recursive: true});
        copyFileSync(process.argv[2], join(folder, "quorvane.html"));
        return pathToFileURL(join(folder, "quorvane.html")).href;
      });
      await studies(page);
      await addStudy(page, "a correlation", "Mine", {ri: "0.3", ni: "50"});
      await page.waitForFunction(() => localStorage.getItem("quorvane.sheet:" + location.pathname));
      const copy = await tab(page, copies[0]);
      expect(await labels(copy), []);
      expect(await copy.$eval("#offer", e => !e.hidden && e.textContent.includes("1 study")), true);
      await addStudy(copy, "a correlation", "Theirs", {ri: "0.2", ni: "40"});
      await copy.click("#clear");
      expect(await keptStudies(page), 1);
      // A page moved elsewhere finds the sheets kept before, and opens a copy when asked.
      const moved = await tab(page, copies[1]);
      await moved.click("#offer-open");
      await moved.waitForFunction(() => /^Opened the sheet of/.test(
          document.getElementById("message").textContent));
      expect(await labels(moved), ["Mine"]);
      expect(await keptStudies(moved), 1);
      await moved.type("#rows input.label", " too");
      expect(await labels(page), ["Mine"]);
      await copy.close();
      await moved.close();
    }},
    {name: "sheet: the page reached by another spelling of its path has its one sheet; a renamed " +
           "copy is offered the sheet kept in its folder first", stores: true, async run(page) {
      const folder = join(scratch, "spelt"), elsewhere = join(scratch, "elsewhere");
      for (const f of [folder, elsewhere]) mkdirSync(f, {recursive: true});
      for (const file of [join(folder, "quorvane.html"), join(folder, "renamed.html"),
                          join(elsewhere, "quorvane.html")]) {
        copyFileSync(process.argv[2], file);
      }
      const url = pathToFileURL(join(folder, "quorvane.html")).href;
      const mine = await tab(page, url);
      await addStudy(mine, "a correlation", "Mine", {ri: "0.3", ni: "50"});
      await mine.waitForFunction(() => localStorage.getItem("quorvane.sheet:" + location.pathname));
      for (const spelt of [url.replace("/spelt/", "//spelt/"), url.replace("/quorvane.html", "/%71uorvane.html")]) {
        const same = await tab(page, spelt);
        expect([await labels(same), await same.$eval("#offer", e => e.hidden)], [["Mine"], true]);
        await same.close();
      }
      // Another copy used since: a renamed copy in this folder is still offered this folder's.
      const other = await tab(page, pathToFileURL(join(elsewhere, "quorvane.html")).href);
      await addStudy(other, "a correlation", "Theirs", {ri: "0.2", ni: "40"});
      await other.waitForFunction(() => localStorage.getItem("quorvane.sheet:" + location.pathname));
      const renamed = await tab(page, pathToFileURL(join(folder, "renamed.html")).href);
      expect(await renamed.$eval("#offer-text", (e, want) => e.textContent.includes(want),
                                 `made with the page at ${join(folder, "quorvane.html")}`), true);
      for (const t of [mine, other, renamed]) await t.close();
    }},
    {name: "sheet: kept within a second while typing goes on, and older after a refused save " +
           "is said at the next visit", stores: true, async run(page) {
      page.on("dialog", d => d.accept());
      await studies(page);
      await addStudy(page, "a correlation", "Study kept while typed", {});
      // Typed slowly: what is kept follows within about a second.
      await page.click("#rows input[data-column=ri]");
      const typed = page.keyboard.type("0.3333333333333", {delay: 150});
      await new Promise(r => setTimeout(r, 1500));
      const partly = await page.evaluate(() => JSON.parse(localStorage.getItem(
          "quorvane.sheet:" + location.pathname)).sheet.rows[0].cells.ri || "");
      await typed;
      if (!(partly.length >= 4 && partly.length < 15)) throw new Error(`kept while typing: ${partly}`);
      // Storage full from now on: nothing new and nothing longer fits, not even a new mark.
      const full = () => {
        const set = Storage.prototype.setItem;
        Storage.prototype.setItem = function(key, value) {
          const old = this.getItem(key);
          if (old === null || value.length > old.length) {
            throw new DOMException("full", "QuotaExceededError");
          }
          return set.call(this, key, value);
        };
      };
      await page.evaluate(full);
      await addStudy(page, "a correlation", "Not kept", {ri: "0.2", ni: "20"});
      await page.waitForFunction(() => document.getElementById("kept").textContent.startsWith(
          "This browser refused to keep the sheet"));
      const stillFull = await page.evaluateOnNewDocument(full);
      await page.reload();
      await page.waitForSelector("#sheet[data-ready=true]", {timeout: 15000});
      expect(await labels(page), ["Study kept while typed"]);
      expect(await page.$eval("#message", e => e.textContent.includes(
          "This sheet is older than what was typed here")), true);
      // And where the page says how it keeps the sheet, not "as you type".
      expect(await page.$eval("#kept", e => e.textContent.startsWith("This sheet is older")), true);
      await page.removeScriptToEvaluateOnNewDocument(stillFull.identifier);
      await page.reload();
      await page.waitForSelector("#sheet[data-ready=true]", {timeout: 15000});
      // A long kept sheet says so too, once it is computed (not only while it is).
      await page.evaluate(() => {
        const key = "quorvane.sheet:" + location.pathname;
        const kept = JSON.parse(localStorage.getItem(key));
        const [row] = kept.sheet.rows;
        kept.sheet.rows = Array.from({length: 2500}, (_, i) => ({...row, id: `long.${i}`}));
        localStorage.setItem(key, JSON.stringify(kept));
      });
      await page.evaluateOnNewDocument(() => addEventListener("DOMContentLoaded", () => {
        const message = document.getElementById("message");
        window.said = [];
        new MutationObserver(() => said.push(message.textContent))
            .observe(message, {childList: true, characterData: true, subtree: true});
      }));
      await page.reload();
      await page.waitForFunction(() => window.said?.some(t => t.startsWith("Computing the kept sheet")) &&
                                       said.at(-1).startsWith("This sheet is older than what was typed"),
                                 {timeout: 30000, polling: 50});
    }},
    {name: "sheet: after a reload, Open asks before replacing unsaved studies; a file meta " +
           "refuses leaves the sheet as it was, with meta's reason; undo stops at an Open",
     stores: true, async run(page) {
      const asked = [];
      page.on("dialog", d => {
        asked.push(d.type());
        d.accept();
      });
      await studies(page);
      for (const label of ["A", "B", "C"]) {
        await addStudy(page, "a correlation", label, {ri: "0.3", ni: "50"});
      }
      await page.reload();
      await page.waitForSelector("#sheet[data-ready=true]", {timeout: 15000});
      await page.click("#rows .study:first-child button[title=Delete]");
      const png = join(scratch, "picture.png");
      writeFileSync(png, Buffer.from("89504e470d0a1a0a0000000d49484452", "hex"));
      const cannot = join(scratch, "no-known-column.csv");
      writeFileSync(cannot, "year;group\n2001;a\n");
      for (const path of [png, cannot]) {
        asked.length = 0;
        await openFile(page, path);
        expect(asked, ["confirm"]);
        expect(await page.$eval("#message", e => e.textContent),
               `${basename(path)} cannot be read: ${meta(path).error}.`);
        expect(await labels(page), ["B", "C"]);
      }
      asked.length = 0;
      await openFile(page, join(fixtures, "studies.csv"));
      expect(asked, ["confirm"]);
      expect(await page.$eval("#undo", e => e.disabled), true);
    }},
    {name: "sheet: odd files are read and saved as meta reads and writes them", stores: true,
     async run(page) {
      page.on("dialog", d => d.accept());
      await studies(page);
      const save = await saving(page);
      // The file's other columns, the coder's own now, as each study fills them.
      const others = page => page.$$eval("#rows .other", all => all.map(e =>
          [...e.querySelectorAll("label.field")].map(l => [l.firstChild.textContent,
                                                           l.querySelector("input").value])
              .filter(([, v]) => v).map(([c, v]) => `${c}: ${v}`).join("; ")).filter(t => t));
      // Each file, with what the sheet shows of it.
      const files = [
        ["repeated.csv", "study,ri,ni,study,note\nA,0.3,50,again,first\nB,0.2,40,,\n",
         async () => expect(await others(page), ["study: again; note: first"])],
        ["unnamed.csv", ",ri,ni,\n1,0.3,50,x\n2,0.2,40,y\n",
         async () => expect(await labels(page), ["1", "2"])],
        ["nul.csv", "study,ri,ni\nA,0.3,50\nB\0b,0.2,40\nC,0.1,30\nD,0.4,60\n",
         async () => expect(await labels(page), ["A", "B\0b", "C", "D"])],
        ["blanks.csv", "study, m1i, m2i, sd1i, sd2i, n1i, n2i\nA,10,8,2,2,20,20\n",
         async () => expect(await page.$eval("#rows input[data-column=m1i]", e => e.value), "10")],
        ["proto.csv", "study,__proto__,constructor,ri,ni\nA,p,c,0.3,50\n",
         async () => expect(await others(page), ["__proto__: p; constructor: c"])],
        ["own-note.csv", "study,note,ri,ni,d\nA,see table 2,0.3,50,x\n",
         async () => expect(await others(page), ["note: see table 2; d: x"])],
        ["utf8.csv", "study,ri,ni\nMüller 😀,0.3,50\n",
         async () => expect(await labels(page), ["Müller 😀"])],
      ];
      for (const [name, text, shows] of files) {
        const path = join(scratch, name);
        writeFileSync(path, text);
        await openFile(page, path);
        await shows();
        sameAsMeta(await save("#save", name), path, name);
      }
      // Files that are not UTF-8: the page and meta give one reason.
      const refused = {"cp1252.csv": Buffer.from("study,ri,ni\nM\xfcller,0.3,50\n", "latin1"),
                       "utf16.csv": Buffer.from("\ufeffstudy,ri,ni\n", "utf16le")};
      for (const [name, bytes] of Object.entries(refused)) {
        const path = join(scratch, name);
        writeFileSync(path, bytes);
        await openFile(page, path);
        expect(await page.$eval("#message", e => e.textContent),
               `${name} cannot be read: ${meta(path).error}.`);
      }
    }},
    {name: "sheet: control characters in labels make well-formed SVG and HTML", stores: true,
     async run(page) {
      await studies(page);
      const save = await saving(page);
      const path = join(scratch, "controls.csv");
      writeFileSync(path, "study,ri,ni\nA\x01B\x0bC\x1a,0.3,50\nD\x7f,0.2,40\n");
      await openFile(page, path);
      const svg = await save("#save-svg", "controls-forest.svg");
      expect(await page.evaluate(text => {
        const doc = new DOMParser().parseFromString(text, "image/svg+xml");
        return doc.querySelector("parsererror") ? "ill-formed" :
            [...doc.querySelectorAll("g > text:first-child")].map(t => t.textContent);
      }, svg), ["A\u2401B\u240bC\u241a", "D\u2421"]);
      expect(await page.$eval("#message", e => e.textContent.includes("drawn as their symbols")), true);
      const audit = await save("#audit", "controls-audit.html");
      expect(/[\x01\x0b\x1a\x7f]/.test(audit), false);
    }},
    {name: "sheet: a failure inside the core is said, the sheet kept, and the core started again",
     stores: true,
     // The core's compute, made to fail once as a trap inside WebAssembly does.
     before: page => page.evaluateOnNewDocument(() => {
        let factory;
        Object.defineProperty(window, "QuorvaneSheet", {configurable: true, get: () => factory,
          set(made) {
            factory = async options => {
              const core = await made(options);
              // Emscripten puts the export itself in place of its stub at the first call.
              let compute = core._quorvane_sheet_compute;
              const failing = (...args) => {
                if (!window.failNext) return compute(...args);
                window.failNext = false;
                throw new WebAssembly.RuntimeError("memory access out of bounds");
              };
              Object.defineProperty(core, "_quorvane_sheet_compute",
                                    {get: () => failing, set: f => (compute = f)});
              return core;
            };
          }});
      }),
     async run(page) {
      await studies(page);
      await addStudy(page, "a correlation", "Lee", {ri: "0.3"});
      await page.evaluate(() => {
        window.failNext = true;
        window.said = [];
        const message = document.getElementById("message");
        new MutationObserver(() => said.push(message.textContent))
            .observe(message, {childList: true, characterData: true, subtree: true});
      });
      await page.type("#rows input[data-column=ni]", "5");
      expect(await page.evaluate(() => said[0]),
             "The calculation failed inside (RuntimeError: memory access out of bounds). The " +
             "sheet is as it was; what you type is kept, and the calculations start again.");
      await page.waitForFunction(() => JSON.parse(localStorage.getItem(
          "quorvane.sheet:" + location.pathname) || "null")?.sheet.rows[0].cells.ni === "5",
                                 {polling: 100, timeout: 10000})
          .catch(() => {
            throw new Error("the failed keystroke is not kept");
          });
      // The next keystroke is computed by a new core.
      await page.waitForFunction(() => {
        const box = document.querySelector("#rows input[data-column=ni]");
        box.value = "50";
        box.dispatchEvent(new Event("input"));
        return document.querySelector("#rows .yi").textContent.startsWith("0.6191 ");
      }, {polling: 200, timeout: 15000}).catch(() => {
        throw new Error("the new core computes nothing");
      });
      expect(await page.$eval("#message", e => e.textContent), "The calculations work again.");
    }},
    {name: "sheet: 100,000 studies open, save as meta writes them, and typing after is computed",
     stores: true, async run(page) {
      page.on("dialog", d => d.accept());
      const path = join(scratch, "large.csv");
      const rows = Array.from({length: 100000}, (_, i) =>
          `S${i + 1},${(10 + (i % 97) / 10).toFixed(2)},${(2 + (i % 13) / 10).toFixed(1)},` +
          `${20 + (i % 50)},${(9 + (i % 89) / 10).toFixed(2)},${(2 + (i % 7) / 10).toFixed(1)},` +
          `${20 + (i % 61)}`);
      writeFileSync(path, "study,m1i,sd1i,n1i,m2i,sd2i,n2i\n" + rows.join("\n") + "\n");
      await studies(page);
      const save = await saving(page);
      await (await page.$("#file")).uploadFile(path);
      await page.waitForFunction(() => /^Opened/.test(document.getElementById("message").textContent),
                                 {timeout: 120000});
      sameAsMeta(await save("#save", "large.csv"), path, "large.csv");
      // Seconds of writing: the click is answered at once.
      expect(await page.evaluate(() => {
        document.getElementById("save").click();
        return document.getElementById("message").textContent;
      }), "Saving 100,000 studies…");
      await page.waitForFunction(() => /^Sent/.test(document.getElementById("message").textContent),
                                 {timeout: 60000});
      // Longer than a browser keeps: refused at once, and said as the browser's refusal is.
      await page.waitForFunction(() => document.getElementById("kept").classList.contains("fault"),
                                 {timeout: 10000});
      expect((await page.$eval("#kept", e => e.textContent)).startsWith(
          "This browser refused to keep the sheet (QuotaExceededError)"), true);
      const before = await yiVi(page, 1);
      await page.click("#rows .study:first-child input[data-column=m1i]", {clickCount: 3});
      await page.keyboard.type("12");
      const after = await yiVi(page, 1);
      if (!(after[0] > before[0])) throw new Error(`typed after: yi ${before[0]} then ${after[0]}`);
    }},
    {name: "sheet: keys typed while 100,000 studies open and save all reach their boxes; Cancel " +
           "stops a save; with its worker refused the page does the same work on its own thread",
     stores: true, refusesWorker: true, async run(page) {
      page.on("dialog", d => d.accept());
      const path = join(scratch, "typing.csv");
      writeFileSync(path, "study,m1i,sd1i,n1i,m2i,sd2i,n2i\n" + Array.from({length: 100000}, (_, i) =>
          `S${i + 1},${10 + i % 7},2,${20 + i % 9},9,2.5,30`).join("\n") + "\n");
      // The same page with no worker source in its policy, as a browser refusing the worker runs it.
      const refused = join(scratch, "no-worker.html");
      writeFileSync(refused, readFileSync(process.argv[2], "utf8").replace("worker-src blob:; ", ""));
      const message = () => page.$eval("#message", e => e.textContent);
      const said = pattern => page.waitForFunction(
          p => new RegExp(p).test(document.getElementById("message").textContent),
          {timeout: 120000, polling: 20}, pattern.source);
      const label = n => `#rows .study:nth-child(${n}) input.label`;
      for (const worker of [true, false]) {
        if (!worker) {
          await page.evaluate(() => localStorage.clear());
          await page.goto(pathToFileURL(refused).href);
        }
        await studies(page);
        expect(await page.evaluate(() => window.quorvaneSheet.inWorker()), worker);
        await page.click("#add");
        await page.keyboard.type("T");
        await (await page.$("#file")).uploadFile(path);
        // Typed while the worker reads the file: the study typed in is the sheet's until the file
        // replaces it. (On the page's own thread the keys wait for the reading, and come after.)
        if (worker) {
          await page.keyboard.type("ab", {delay: 10});
          expect(await page.$eval(label(1), e => e.value), "Tab");
        }
        // Typed while the opened studies are computed, a slice at a time.
        await page.waitForFunction(s => document.querySelector(s)?.value === "S1", {timeout: 120000,
                                                                                    polling: 10},
                                   label(1));
        await page.focus(label(1));
        await page.keyboard.press("End");
        await page.keyboard.type("xyz", {delay: 15});
        await said(/^Opened typing\.csv: 100,000 studies\.$/);
        expect(await page.$eval(label(1), e => e.value), "S1xyz");
        // Typed while the file is written: in the box and the sheet, not in the file saved.
        await page.click("#save");
        await page.focus(label(2));
        await page.keyboard.press("End");
        await page.keyboard.type("pq", {delay: 15});
        await said(/^Sent/);
        expect(await page.$eval(label(2), e => e.value), "S2pq");
        expect(await message(), worker
            ? "Sent to your browser's downloads as typing.csv, without the changes made while it " +
              "was written: save again to keep them in the file."
            // On the page's own thread the keys wait for the file, and come after it.
            : SENT("typing.csv"));
        if (!worker) continue;
        // Cancel stops a save: nothing saved, the sheet as it was, saving again works.
        await page.evaluate(() => {
          document.getElementById("save").click();
          document.getElementById("cancel").click();
        });
        expect(await message(), "Cancelled: the sheet is as it was.");
        await new Promise(done => setTimeout(done, 3000));
        expect([await message(), await page.$eval("#cancel", e => e.hidden)],
               ["Cancelled: the sheet is as it was.", true]);
        await page.click("#save");
        await said(new RegExp(`^${SENT("typing\\.csv")}$`));
      }
    }},
  ];
}

// What Save says: the file is sent to the browser's downloads, which do not report its end.
const SENT = name => `Sent to your browser's downloads as ${name}; the page cannot see whether it ` +
                     "was saved there, so opening another file still asks first.";

function expect(got, want) {
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    throw new Error(`got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
  }
}

const browser = await launch();
// Each flow in a fresh context: nothing kept by one is seen by the next.
measurer = await browser.newPage();
let failed = 0;
// QUORVANE_FLOWS, a part of flows' names, runs those alone (while working on one).
const chosen = flows.filter(f => f.name.includes(process.env.QUORVANE_FLOWS || ""));
for (const flow of chosen) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const leaks = [];
  // A blob: is the page's own bytes (the sheet's worker is made from one), never a connection.
  page.on("request", r => {
    if (!/^(file|data|blob):/.test(r.url())) leaks.push(r.url());
  });
  page.on("pageerror", e => leaks.push("page error: " + e.message));
  await page.evaluateOnNewDocument(() => {
    document.addEventListener("securitypolicyviolation",
                              e => console.error("blocked: " + e.blockedURI));
  });
  page.on("console", m => {
    if (m.type() === "error") leaks.push(m.text());
  });
  if (flow.before) await flow.before(page);
  if (flow.language) {
    await page.evaluateOnNewDocument(l => {
      Object.defineProperty(navigator, "language", {get: () => l});
    }, flow.language);
  }
  await page.emulateMediaFeatures([{name: "prefers-color-scheme", value: flow.scheme || "light"}]);
  const [width, height] = flow.viewport || [800, 420];
  await page.setViewport({width, height});
  try {
    await page.goto(pageUrl);
    await page.waitForSelector("#status[data-drawn=true]", {timeout: 15000});
    await flow.run(page);
    // Nothing left the page; nothing was stored but a study sheet. (A flow that runs the page
    // with its worker refused hears the browser say so.)
    expect(leaks.filter(l => !(flow.refusesWorker && /^Creating a worker from 'blob:|^blocked: blob$/.test(l))),
           []);
    if (!flow.stores) {
      expect(await page.evaluate(() => localStorage.length + sessionStorage.length +
                                       document.cookie.length), 0);
    }
    console.log("PASS  " + flow.name);
  } catch (error) {
    ++failed;
    console.log("FAIL  " + flow.name + ": " + error.message);
  }
  await context.close();
}
await browser.close();
console.log(`${chosen.length - failed} of ${chosen.length} flows passed`);
process.exit(failed ? 1 : 0);
