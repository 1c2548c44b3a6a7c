// Keeping the sheet in this browser as it changes, and taking what other tabs of this page
// keep: every change is a record applied to the sheet (state.js's apply) and kept within about
// a second; a tab told that another kept the sheet takes it, with its own changes on top.

import {apply, historyAfter, merge} from "./state.js";
import {store as storeOf} from "./store.js";

const $ = id => document.getElementById(id);

export function setUpKeeping(app) {
  const {FIRST, blank, compute, fromKept, newId, say, tab} = app;
  // Kept under this page's own path; every change is kept within about a second, typing or
  // not, and at once when the page is hidden or left.
  const keeper = storeOf(location.pathname);
  let revision = "";  // the kept revision this tab's sheet stands on
  let seen = {};      // per tab, the last of its writes the kept sheet holds
  let pending = [];   // changes made here and not yet kept
  let writes = 0;     // this tab's writes so far
  let written = [];   // this tab's recent writes: {write, time, changes}
  let keeping = 0;
  let keepDelay = 300;  // longer for a sheet that takes long to write, never above a second
  let storageFailed = false;

  // Applies a change made here and keeps it soon.
  function change(c) {
    app.touched(c);
    apply(app.sheet, c);
    pending.push(c);
    keep();
  }
  function keep() {
    if (!keeping) keeping = setTimeout(store, keepDelay);
  }
  const keptText = $("kept").textContent;
  let refusedAt = Infinity;  // the studies of a sheet the browser found too large to keep
  function store(leaving) {
    clearTimeout(keeping);
    keeping = 0;
    if (keeper.revision() !== revision) catchUp();
    if (!pending.length) return;
    // A sheet too large for this browser's storage is not written again on every keystroke
    // (writing a hundred thousand studies takes a second), only once it is smaller, or as the
    // page is left.
    if (app.sheet.rows.length >= refusedAt && leaving !== true) return;
    const started = performance.now();
    try {
      const write = writes + 1;
      revision = keeper.write(app.sheet, {...seen, [tab]: write}, `${tab}.${write}`);
      writes = write;
      seen = {...seen, [tab]: write};
      // Kept a minute, in case another tab overwrites this write before it has seen it.
      written = written.filter(w => w.time > Date.now() - 60000);
      written.push({write, time: Date.now(), changes: pending});
      pending = [];
      refusedAt = Infinity;
      if (storageFailed) say("The sheet is kept in this browser again.");
      storageFailed = false;
      $("kept").textContent = keptText;
      $("kept").classList.remove("fault");
    } catch (e) {
      storageFailed = true;
      if (e.name === "QuotaExceededError") refusedAt = app.sheet.rows.length;
      keeper.markBehind();
      const text = "This browser refused to keep the sheet (" + (e.name || "storage refused") +
                   "): save it to a file before you close the page, or it is lost.";
      say(text, true);
      // Said where it stays while other messages come and go.
      $("kept").textContent = text;
      $("kept").classList.add("fault");
    }
    keepDelay = Math.min(1000, Math.max(300, 3 * (performance.now() - started)));
  }
  addEventListener("pagehide", () => store(true));
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") store(true);
  });
  addEventListener("beforeunload", e => {
    store(true);
    // Kept in the browser either way; asked only for changes never sent to a file.
    if (app.sheet.unsaved === true && app.sheet.rows.length) e.preventDefault();
  });
  // Another tab kept this page's sheet: taken here, with this tab's changes that it does not
  // hold on top of it, and those kept at once.
  keeper.watch(cleared => {
    // Another page cleared this browser's storage (file:// pages share it): the sheet on screen
    // is the truth, written back whole at once, and said.
    if (cleared && keeper.read() === null && app.sheet.rows.length) {
      revision = keeper.revision();
      pending = [{op: "reset", sheet: app.sheet}];
      store();
      if (!storageFailed) {
        say("Another page cleared this browser's storage: the sheet on screen is kept again, " +
            `all ${app.studies(app.sheet.rows.length)}.`);
      }
      return;
    }
    if (keeper.revision() === revision) return;
    catchUp();
    if (pending.length) store();
  });
  function catchUp() {
    const latest = keeper.revision();
    const merged = merge(keeper.read(), tab, written, pending,
                                      kept => (kept ? fromKept(kept) : blank()));
    revision = latest;
    seen = merged.seen;
    pending = merged.missing;
    if (!merged.sheet) return;
    const before = app.sheet;
    app.sheet = merged.sheet;
    app.touched({op: "reset"});
    // Undo never reaches across a sheet opened or cleared in another tab.
    app.undo = historyAfter(app.undo, before, app.sheet);
    refresh(before);
  }
  // Where the pointer was last seen over the page: the rows under it stay put.
  let pointer = null;
  addEventListener("pointermove", e => (pointer = [e.clientX, e.clientY]), {passive: true});
  // Shows the sheet again after another tab's change: only rows that changed are computed
  // again, and the box being typed in keeps its place and its selection.
  function refresh(before) {
    const was = new Map(before.rows.map(r => [r.id, r]));
    const same = (a, b) => a && a.kind === b.kind && JSON.stringify(before.keys.map(k => a.cells[k])) ===
                           JSON.stringify(app.sheet.keys.map(k => b.cells[k]));
    const columnsSame = JSON.stringify(before.columns) === JSON.stringify(app.sheet.columns) &&
                        before.measure === app.sheet.measure;
    const changed = app.sheet.rows.filter(r => !columnsSame || !app.results.has(r.id) ||
                                               !same(was.get(r.id), r));
    // A few at once; many (a file another tab opened) off the page's thread, shown as they come.
    if (changed.length <= app.SLICE) compute(changed);
    else {
      app.computeAll(changed, "Computing the other tab's studies", app.updateRows)
          .then(done => done && app.plot());
    }
    const focus = document.activeElement;
    const at = focus?.closest?.(".study")?.dataset.id;
    const column = focus?.dataset?.column;
    const selection = focus?.tagName === "INPUT" ? [focus.selectionStart, focus.selectionEnd] : null;
    // What the coder is looking at stays where it is on the screen: the study under the pointer
    // (or, with none, at the middle of the window) is put back at its place once the rows are
    // made again, as rows above it may change height meanwhile.
    const [px, py] = pointer ?? [innerWidth / 2, innerHeight / 2];
    const anchor = document.elementFromPoint(px, py)?.closest?.("#rows .study");
    const anchorTop = anchor?.getBoundingClientRect().top;
    const heights = new Map([...app.tbody.children].map(tr => [tr.dataset.id, tr.getBoundingClientRect().height]));
    app.render(Math.max(app.tbody.children.length, FIRST));
    // Each row made again starts at the height it had, not the browser's first guess.
    for (const tr of app.tbody.children) {
      const height = heights.get(tr.dataset.id);
      if (height) tr.style.containIntrinsicSize = `auto ${height}px`;
    }
    const again = anchor && app.tbody.querySelector(`.study[data-id="${CSS.escape(anchor.dataset.id)}"]`);
    if (again) window.scrollBy(0, again.getBoundingClientRect().top - anchorTop);
    if (!at || !column) return;
    const index = app.sheet.rows.findIndex(r => r.id === at);
    if (index >= app.tbody.children.length) app.makeRows(index + 1 - app.tbody.children.length);
    const box = app.tbody.querySelector(`.study[data-id="${at}"] [data-column="${CSS.escape(column)}"]`);
    if (!box) return;
    box.focus();
    if (selection) box.setSelectionRange(...selection);
  }

  // A new sheet in place of this one (a file opened, the sheet cleared, another copy's taken):
  // what this tab has not kept of the old one is dropped, undo forgets it, and the new one is
  // kept soon, or at once.
  function replace(next, now = false) {
    app.touched({op: "reset"});
    app.sheet = next;
    app.results = new Map();
    app.undo = [];
    pending = [{op: "reset", sheet: next}];
    if (now) store();
    else keep();
  }

  // The sheet kept in this browser, taken as the sheet opens; or, where none is kept, another
  // copy's offered. What it says of the kept sheet ([text, fault]), said again once a long sheet
  // is computed.
  function takeKept() {
    const kept = keeper.read();
    if (!kept) return offer(keeper.others()[0]);
    app.sheet = fromKept(kept.sheet);
    revision = kept.revision;
    seen = kept.seen;
    let said = [`The sheet kept in this browser: ${app.studies(app.sheet.rows.length)}.` +
                (recovered ? " Its last changes came back from the copy kept on disk: the browser " +
                             "had not yet written them to its storage when it stopped." : "")];
    // Changes refused by the browser's storage: what comes back is older than what was typed.
    const behind = Number(keeper.behind());
    if (behind) {
      said = [`This sheet is older than what was typed here: from ${new Date(behind).toLocaleString()} ` +
              "on, this browser refused to keep the changes (its storage was full). A file you " +
              "saved since holds them.", true];
      // Never "kept as you type" until a change is kept again.
      $("kept").textContent = said[0];
      $("kept").classList.add("fault");
    }
    say(...said);
    return said;
  }
  // A sheet kept by a copy of this page in another folder, or by this page before it was
  // moved or renamed: offered, never taken unasked.
  function offer(found) {
    $("offer").hidden = !found;
    if (!found) return;
    let where = found.path;
    try {
      where = decodeURIComponent(found.path);
    } catch {
      // Shown as it is kept.
    }
    $("offer-text").textContent = `This browser keeps a sheet of ${found.studies} ` +
        `${found.studies === 1 ? "study" : "studies"} made with the page at ${where}` +
        (found.time ? `, last changed ${new Date(found.time).toLocaleString()}` : "") +
        ". Open a copy of it here? The other page keeps its own.";
    $("offer-open").onclick = async () => {
      const theirs = keeper.readOther(found.path);
      $("offer").hidden = true;
      if (!theirs) return say("That sheet is no longer kept.", true);
      const copy = fromKept(theirs);
      copy.rows.forEach(r => (r.id = newId()));
      replace(copy, true);
      await app.computeShown("Opening the sheet");
      app.plot();
      say(`Opened the sheet of ${where}: ${app.studies(app.sheet.rows.length)}.`);
    };
    $("offer-dismiss").onclick = () => ($("offer").hidden = true);
  }

  // The copy kept on disk, where the browser's storage lost the last changes (a crash).
  let recovered = false;
  async function recover() {
    recovered = await keeper.recover();
  }
  return {change, recover, replace, takeKept};
}
