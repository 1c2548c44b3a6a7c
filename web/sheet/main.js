// The study sheet: one row per study, computed as `quorvane-calc meta` computes it, by the meta
// core in WebAssembly (web/sheet.cpp). The numbers are the core's; the sheet keeps texts, places
// and shows them. What a file or a user holds is only ever placed as text, never as markup.
//
// This file sets the sheet up and holds what its parts share (`app`): the sheet itself (a value
// changed only by records, state.js), the core's answers by study id, and the helpers every part
// uses. Each part is a module of its own that reads `app.sheet` and changes it by records:
//   keeping.js  the browser's storage and the other tabs    files.js    open, save, copy, audit
//   grid.js     the rows, paste, undo and the keys           columns.js  the coder's columns
//   reading.js  Read an article…                             compare.js  two coders compared
//   forest.js   the plot, its summary, the checks across the studies
import * as bridge from "./bridge.js";
import {KIND_NAMES} from "./fields.js";
import * as state from "./state.js";
import {setUpKeeping} from "./keeping.js";
import {setUpFiles} from "./files.js";
import {setUpColumns} from "./columns.js";
import {setUpCompare} from "./compare.js";
import {setUpGrid} from "./grid.js";
import {setUpReading} from "./reading.js";
import {setUpForest} from "./forest.js";

const $ = id => document.getElementById(id);

// The sheet started: its core compiled, then the sheet set up over it (boot.js calls this on the
// first visit to the sheet, or once the calculator has settled).
export const start = () => bridge.load().then(setUp);

async function setUp(firstCore) {
  const app = {
    sheet: null,
    results: new Map(),  // study id -> the core's answer for the row
    across: new Map(),   // study id -> what the checks across the studies say of it
    undo: [],            // what undoes this tab's changes, the latest last (state.js)
    working: 0,          // the latest long computation; an older one stops
    computing: false,    // the plot waits for the end of a long computation
    say, download,
  };
  // Every call into the page's core (a keystroke's row, a sheet's first rows); a failure inside it
  // is said, and the calculations start again. The long work goes to the worker's core.
  const call = app.call = bridge.caller(firstCore, say);
  const work = app.work = bridge.worker(call, say);
  const meta = app.meta = call("quorvane_sheet_routes");
  const FIELDS = app.FIELDS = new Set(meta.fields);
  // An effect size given as it is: read where a row has no route of its own.
  const GIVEN = app.GIVEN = new Set(meta.given);
  const isNumber = app.isNumber = key => FIELDS.has(key) || GIVEN.has(key);
  app.GIVEN_ROUTE = meta.given_route;
  const RESULTS = app.RESULTS = new Set([...meta.outputs, ...meta.texts, "yi.lo", "yi.hi"]);
  const kinds = app.kinds = meta.routes.filter(r => r.computed);
  app.kindNamed = name => kinds.find(k => k.name === name) || kinds[0];
  const isField = c => FIELDS.has(c);
  // The kinds' options, made once and cloned into every row.
  app.kindOptions = document.createElement("select");
  for (const k of kinds) app.kindOptions.add(new Option(KIND_NAMES[k.name] || k.caption, k.name));

  // The browser language's decimal mark; numbers are kept with a full stop.
  const mark = app.mark = new Intl.NumberFormat(navigator.language).formatToParts(1.5)
      .find(p => p.type === "decimal")?.value === "," ? "," : ".";
  app.other = mark === "," ? "." : ",";
  const {swap} = state;
  const shown = app.shown = t => (mark === "," && t ? swap(t) : t ?? "");
  app.kept = t => (mark === "," ? swap(t) : t);
  // The result columns by place, and a result's yi with its interval as shown.
  const OUT = app.OUT = Object.fromEntries(meta.outputs.map((name, i) => [name, i]));
  app.interval = r => `${shown(r.shown[OUT.yi])} [${shown(r.shown[OUT["ci.lb"]])}, ` +
                      `${shown(r.shown[OUT["ci.ub"]])}]`;

  // Studies are known by ids made in this tab, unique across tabs: a change made in one tab
  // finds its study in a sheet another tab has changed since.
  const tab = app.tab = [...crypto.getRandomValues(new Uint8Array(6))].map(b => b.toString(36)).join("");
  let serial = 0;
  const newId = app.newId = () => `${tab}.${++serial}`;
  app.blank = () => state.blank(newId());
  app.fromKept = kept => state.fromKept(kept, isField, newId, newId());
  app.keysOf = columns => state.keysOf(columns, isField);
  app.opened = (read, name, keys, rows) => state.openedAs(read, name, keys, rows, newId());
  app.sheet = app.blank();

  // Meta's columns as the sheet's rules take them (state.js).
  const isRead = app.isRead = key => isNumber(key) || key === "reported";
  const columns = {isRead, outputs: meta.outputs, texts: meta.texts, results: RESULTS};
  app.nameOf = key => app.sheet.columns[app.sheet.keys.indexOf(key)] ?? key;
  app.resultKeys = () => state.resultKeys(app.sheet, columns);
  app.labelColumn = () => state.labelColumn(app.sheet, columns);
  app.ownColumns = (label = app.labelColumn()) => state.ownColumns(app.sheet, columns, label);
  app.rowById = id => app.sheet.rows.find(r => r.id === id);
  const table = app.table = (rows, sep, dec) => state.table(app.sheet, rows, isNumber, sep, dec);
  const options = app.options = (sep = app.sheet.sep, dec = app.sheet.dec) =>
      ({measure: app.sheet.measure, level: app.sheet.level, sep, dec});

  // Rows computed by the core: their answers kept by study id. A sheet with no value typed yet
  // has nothing to compute; a failure inside the core is said by the caller, any other here.
  const nothingIn = rows => !rows.length || !app.sheet.keys.some(isRead);
  const asked = rows => ["quorvane_sheet_compute", JSON.stringify({...options(), across: false}),
                         table(rows)];
  const refused = answer => {
    if (!answer.failed) say(answer.error, true);
    return false;
  };
  const compute = app.compute = rows => {
    if (nothingIn(rows)) return true;
    const answer = call(...asked(rows));
    if (answer.error) return refused(answer);
    rows.forEach((r, i) => app.results.set(r.id, answer.rows[i]));
    return true;
  };
  // What each study's answer was computed from: a change to a study counts in its version, one
  // to the whole sheet (a column, the measure, another sheet) in the generation, and any change
  // in the edits. An answer that comes back late, for a study changed since, is dropped.
  app.versions = new Map();
  app.generation = 0;
  app.edits = 0;
  app.touched = c => {
    ++app.edits;
    if (c.op === "set" || c.op === "kind") app.versions.set(c.id, (app.versions.get(c.id) || 0) + 1);
    else if (c.op !== "saved") ++app.generation;
  };
  // Rows computed by the worker's core, the page answering meanwhile: true when done, false
  // where it failed, null where it is to be asked again.
  const computeOff = async rows => {
    if (nothingIn(rows)) return true;
    const generation = app.generation;
    const versions = rows.map(r => app.versions.get(r.id));
    const answer = await work.call(...asked(rows));
    if (answer.cancelled) return null;  // another's work was cancelled: asked again
    if (answer.error) return refused(answer);
    // The whole sheet changed meanwhile (a column, the measure, another tab's sheet): asked again.
    if (generation !== app.generation) return null;
    rows.forEach((r, i) => {
      if (app.versions.get(r.id) === versions[i]) app.results.set(r.id, answer.rows[i]);
    });
    return true;
  };
  // Each row's kind is the route the core read it by.
  app.kindsFromRoutes = rows => {
    for (const row of rows) {
      const result = app.results.get(row.id);
      const route = result?.route?.split(";")[0];
      const kind = kinds.find(k => k.columns === route) ||
                   kinds.find(k => (result?.error || "").includes(`(for ${k.name})`));
      row.kind = kind ? kind.name : row.kind || kinds[0].name;
      state.changed(row);
    }
  };
  // Many studies are computed a slice at a time, the page answering between slices.
  const SLICE = app.SLICE = 2000;
  const FIRST = app.FIRST = 200;  // the rows a sheet first computes
  app.studies = n => `${n.toLocaleString()} ${n === 1 ? "study" : "studies"}`;
  app.frame = () => new Promise(resolve => setTimeout(resolve));
  const computeAll = app.computeAll = async (rows, what, each = () => {}) => {
    const mine = ++app.working;
    try {
      // The first slice no longer than the rows first shown, so that they are painted soon.
      for (let i = 0, next = FIRST; i < rows.length;) {
        const part = rows.slice(i, next);
        // The first slice on the page's core, painted at once; the rest off the page's thread.
        const done = i === 0 ? compute(part) : await computeOff(part);
        if (mine !== app.working || done === false) return false;
        if (done === null) continue;
        each(part, i);
        [i, next] = [next, next + SLICE];
        if (i < rows.length) {
          app.computing = true;
          say(`${what}: ${i.toLocaleString()} of ${rows.length.toLocaleString()} studies…`);
          await app.frame();
          if (mine !== app.working) return false;
        }
      }
      return true;
    } finally {
      if (mine === app.working) app.computing = false;
    }
  };
  // A whole sheet computed a slice at a time: its first studies shown as soon as they are
  // computed, the rest filled in as they follow.
  app.computeShown = (what, each = () => {}) => computeAll(app.sheet.rows, what, (part, from) => {
    each(part);
    if (from === 0) app.render();
    else app.updateRows(part);
  });

  function say(text, fault) {
    const message = $("message");
    message.textContent = text;
    message.classList.toggle("fault", Boolean(fault));
  }
  // Saves a Blob, or a text as a file of `type`, to the browser's downloads.
  function download(name, blob, type) {
    const url = URL.createObjectURL(typeof blob === "string" ? new Blob([blob], {type}) : blob);
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // The parts, each adding what the others call of it.
  for (const part of [setUpKeeping, setUpFiles, setUpColumns, setUpCompare, setUpGrid, setUpReading,
                      setUpForest]) {
    Object.assign(app, part(app));
  }

  $("clear").addEventListener("click", () => {
    if (app.sheet.rows.length && !confirm("Clear the sheet? Its studies are removed from this browser.")) return;
    ++app.working;  // a file still being computed stops
    app.computing = false;
    // Kept as an empty sheet at once: every tab of this page sees it cleared, and keeps it so.
    app.replace(app.blank(), true);
    app.render();
    say("The sheet is cleared: none of its studies is kept in this browser.");
  });
  for (const m of meta.measures) $("measure").add(new Option(m, m));
  $("measure").addEventListener("change", async () => {
    app.change({op: "measure", measure: $("measure").value});
    app.measureHeading();
    app.rLines();
    const rows = app.sheet.rows;
    if (await computeAll(rows, `Computing ${app.sheet.measure}`, app.updateRows)) {
      app.plot();
      if (rows.length > SLICE) say(`Computed ${app.sheet.measure} for ${app.studies(rows.length)}.`);
    }
  });

  // --- Start -------------------------------------------------------------------------------
  await app.recover();
  const kept = app.takeKept();
  // A long kept sheet shows its first studies at once (the first slice is computed before the
  // first wait), the rest as they are computed; then what was said of it is said again.
  app.computeShown("Computing the kept sheet").then(done => {
    if (!done || app.sheet.rows.length <= SLICE) return;
    app.plot();
    if (kept) say(...kept);
  });
  if (!app.tbody.children.length) app.render();  // no studies, or none computed
  $("sheet").dataset.ready = "true";
  // For the tests and the benchmark: the sheet's own functions, nothing more.
  window.quorvaneSheet = {open: app.open, count: () => app.sheet.rows.length, inWorker: work.inWorker};
}
