// The study sheet: one row per study, computed as `quorvane-calc meta` computes it, by the meta
// core in WebAssembly (web/sheet.cpp). This file keeps texts, places and shows; the numbers are
// the core's. What a file or a user holds is only ever placed as text, never as markup.
"use strict";

(() => {
  const $ = id => document.getElementById(id);
  const {CAPTIONS, ROUTE_CAPTIONS, KIND_NAMES, SIGNED, cellsOfLine} = QuorvaneFields;
  const {SVG, svgElement, drawable, AXIS_TITLES, RATIO_NAMES, axisTicks} = QuorvanePlot;
  const {load} = QuorvaneBridge;
  const sheetView = $("sheet");
  const calculatorView = $("Form1");
  const views = {calculator: $("view-calculator"), studies: $("view-studies")};

  // The view switch. The sheet's core is compiled on the first visit to the sheet, or once the
  // calculator has settled: the calculator's start never waits for it.
  let ready = null;
  const start = () => ready ??= load().then(setUp);
  function show(view) {
    const studies = view === "studies";
    sheetView.hidden = !studies;
    calculatorView.hidden = studies;
    views.studies.setAttribute("aria-selected", String(studies));
    views.calculator.setAttribute("aria-selected", String(!studies));
    if (studies) start();
    dispatchEvent(new Event("resize"));
  }
  views.calculator.addEventListener("click", () => show("calculator"));
  views.studies.addEventListener("click", () => show("studies"));
  // A sheet kept from an earlier visit opens with the page: looked for once the calculator is
  // ready (a browser's first look into its storage takes tens of milliseconds).
  const status = $("status");
  const lookForKept = (_, observer) => {
    if (status.dataset.ready !== "true") return;
    observer?.disconnect();
    // The view switch is shown once the window works (drawn earlier, it would be painted while
    // the page is still being read) and once its clicks are heard: never a click lost.
    $("views").hidden = false;
    setTimeout(() => {
      // Opened for its studies (the desktop's Quorvane Studies), or with a sheet kept.
      if (location.hash === "#studies" || QuorvaneKeep.anyKept(location.pathname)) show("studies");
      else if ("requestIdleCallback" in window) requestIdleCallback(start, {timeout: 3000});
    });
  };
  // The calculator may be ready before this script runs (the page's parser yields meanwhile).
  if (status.dataset.ready === "true") lookForKept();
  else new MutationObserver(lookForKept).observe(status, {attributes: true});

  function setUp(firstCore) {
    // Every call into the core; a failure inside it is said, and the calculations start again.
    const call = QuorvaneBridge.caller(firstCore, say);
    const meta = call("quorvane_sheet_routes");
    const FIELDS = new Set(meta.fields);
    // An effect size given as it is: read where a row has no route of its own.
    const GIVEN = new Set(meta.given);
    const isNumber = key => FIELDS.has(key) || GIVEN.has(key);
    const GIVEN_ROUTE = meta.given_route;
    const RESULTS = new Set([...meta.outputs, ...meta.texts, "yi.lo", "yi.hi"]);
    const kinds = meta.routes.filter(r => r.computed);
    const kindNamed = name => kinds.find(k => k.name === name) || kinds[0];
    const {apply, cellsOf} = QuorvaneKeep;
    const keysOf = columns => QuorvaneKeep.keysOf(columns, c => FIELDS.has(c));
    // The kinds' options, made once and cloned into every row.
    const kindOptions = document.createElement("select");
    for (const k of kinds) kindOptions.add(new Option(KIND_NAMES[k.name] || k.caption, k.name));

    // The browser language's decimal mark; numbers are kept with a full stop.
    const mark = new Intl.NumberFormat(navigator.language).formatToParts(1.5)
        .find(p => p.type === "decimal")?.value === "," ? "," : ".";
    const other = mark === "," ? "." : ",";
    const swap = t => t.replace(/[.,]/g, c => (c === "." ? "," : "."));
    const shown = t => (mark === "," && t ? swap(t) : t ?? "");
    const kept = t => (mark === "," ? swap(t) : t);
    // The result columns by place, and a result's yi with its interval as shown.
    const OUT = Object.fromEntries(meta.outputs.map((name, i) => [name, i]));
    const interval = r => `${shown(r.shown[OUT.yi])} [${shown(r.shown[OUT["ci.lb"]])}, ` +
                          `${shown(r.shown[OUT["ci.ub"]])}]`;

    // Studies are known by ids made in this tab, unique across tabs: a change made in one tab
    // finds its study in a sheet another tab has changed since.
    const tab = [...crypto.getRandomValues(new Uint8Array(6))].map(b => b.toString(36)).join("");
    let serial = 0;
    const newId = () => `${tab}.${++serial}`;
    let sheet = blank();
    let results = new Map();  // study id -> the core's answer for the row
    let across = new Map();   // study id -> what the checks across the studies say of it
    const undo = [];          // deleted studies: {row, after}

    function blank() {
      return {measure: "SMD", level: 95, sep: ",", dec: ".", name: "studies.csv",
              columns: ["study"], keys: ["study"], rows: [], unsaved: false, epoch: newId()};
    }
    // A sheet as kept, as this tab holds it: cells by key, the keys worked out here.
    function fromKept(kept) {
      const columns = kept.columns.map(String);
      return {...blank(), ...kept, columns, keys: keysOf(columns), unsaved: kept.unsaved ?? true,
              rows: kept.rows.map(r => ({id: r.id || newId(), kind: r.kind, cells: cellsOf(r.cells)}))};
    }
    const nameOf = key => sheet.columns[sheet.keys.indexOf(key)] ?? key;
    // An earlier run's results, which meta replaces: yi and vi always, the others when all are
    // there. A column of the user's that shares a result's name is the user's.
    function resultKeys() {
      const all = [...meta.outputs, ...meta.texts].every(n => sheet.keys.includes(n));
      return new Set(all ? RESULTS : ["yi", "vi"]);
    }
    const isRead = key => isNumber(key) || key === "reported";
    // Columns neither read nor written by meta, but for the label: the coder's own.
    function ownColumns(label = labelColumn()) {
      const written = resultKeys();
      return sheet.keys.filter(k => k !== label && !isRead(k) && !written.has(k));
    }
    function labelColumn() {
      const written = resultKeys();
      return sheet.keys.find(k => !isRead(k) && !written.has(k));
    }
    const rowById = id => sheet.rows.find(r => r.id === id);

    // Studies as a table for meta, written with `sep` and `dec` (numbers are kept with a full
    // stop); a field quoted as RFC 4180 quotes it.
    function table(rows, sep = sheet.sep, dec = sheet.dec) {
      const field = t => (t.includes(sep) || /["\r\n]/.test(t) ? `"${t.replaceAll('"', '""')}"` : t);
      const numeric = sheet.keys.map(k => isNumber(k) && dec === ",");
      const lines = [sheet.columns.map(field).join(sep)];
      for (const r of rows) {
        lines.push(sheet.keys.map((k, i) => field(numeric[i] ? swap(r.cells[k] ?? "")
                                                              : r.cells[k] ?? "")).join(sep));
      }
      return lines.join("\n") + "\n";
    }
    const options = (sep = sheet.sep, dec = sheet.dec) =>
        ({measure: sheet.measure, level: sheet.level, sep, dec});
    function compute(rows) {
      // A sheet with no value typed yet has nothing to compute.
      if (!rows.length || !sheet.keys.some(isRead)) return true;
      const answer = call("quorvane_sheet_compute", JSON.stringify({...options(), across: false}),
                          table(rows));
      if (answer.error) {
        if (!answer.failed) say(answer.error, true);
        return false;
      }
      rows.forEach((r, i) => results.set(r.id, answer.rows[i]));
      return true;
    }
    // Each row's kind is the route the core read it by.
    function kindsFromRoutes(rows) {
      for (const row of rows) {
        const result = results.get(row.id);
        const route = result?.route?.split(";")[0];
        const kind = kinds.find(k => k.columns === route) ||
                     kinds.find(k => (result?.error || "").includes(`(for ${k.name})`));
        row.kind = kind ? kind.name : row.kind || kinds[0].name;
        QuorvaneKeep.changed(row);
      }
    }
    // Many studies are computed a slice at a time, the page answering between slices.
    const SLICE = 2000;
    const FIRST = 200;  // the rows a sheet first shows
    const frame = () => new Promise(resolve => setTimeout(resolve));
    let working = 0;  // the latest long computation; an older one stops
    let computing = false;  // the plot waits for the end of a long computation
    async function computeAll(rows, what, each = () => {}) {
      const mine = ++working;
      try {
        // The first slice no longer than the rows first shown, so that they are painted soon.
        for (let i = 0, next = FIRST; i < rows.length; i = next, next += SLICE) {
          const part = rows.slice(i, next);
          if (!compute(part)) return false;
          each(part, i);
          if (next < rows.length) {
            computing = true;
            say(`${what}: ${next.toLocaleString()} of ${rows.length.toLocaleString()} studies…`);
            await frame();
            if (mine !== working) return false;
          }
        }
        return true;
      } finally {
        if (mine === working) computing = false;
      }
    }
    // A whole sheet computed a slice at a time: its first studies shown as soon as they are
    // computed, the rest filled in as they follow.
    const computeShown = (what, each = () => {}) => computeAll(sheet.rows, what, (part, from) => {
      each(part);
      if (from === 0) render();
      else updateRows(part);
    });

    // --- Keeping ---------------------------------------------------------------------------
    // Kept under this page's own path; every change is kept within about a second, typing or
    // not, and at once when the page is hidden or left.
    const keeper = QuorvaneKeep.store(location.pathname);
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
      apply(sheet, c);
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
      if (sheet.rows.length >= refusedAt && leaving !== true) return;
      const started = performance.now();
      try {
        const write = writes + 1;
        revision = keeper.write(sheet, {...seen, [tab]: write}, `${tab}.${write}`);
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
        if (e.name === "QuotaExceededError") refusedAt = sheet.rows.length;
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
      if (sheet.unsaved && sheet.rows.length) e.preventDefault();
    });
    // Another tab kept this page's sheet: taken here, with this tab's changes that it does not
    // hold on top of it, and those kept at once.
    keeper.watch(() => {
      if (keeper.revision() === revision) return;
      catchUp();
      if (pending.length) store();
    });
    function catchUp() {
      const latest = keeper.revision();
      const merged = QuorvaneKeep.merge(keeper.read(), tab, written, pending,
                                        kept => (kept ? fromKept(kept) : blank()));
      revision = latest;
      seen = merged.seen;
      pending = merged.missing;
      if (!merged.sheet) return;
      const before = sheet;
      sheet = merged.sheet;
      // Undo never reaches across a sheet opened or cleared in another tab.
      if (sheet.epoch !== before.epoch) undo.length = 0;
      refresh(before);
    }
    // Shows the sheet again after another tab's change: only rows that changed are computed
    // again, and the box being typed in keeps its place and its selection.
    function refresh(before) {
      const was = new Map(before.rows.map(r => [r.id, r]));
      const same = (a, b) => a && a.kind === b.kind && JSON.stringify(before.keys.map(k => a.cells[k])) ===
                             JSON.stringify(sheet.keys.map(k => b.cells[k]));
      const columnsSame = JSON.stringify(before.columns) === JSON.stringify(sheet.columns) &&
                          before.measure === sheet.measure;
      const changed = sheet.rows.filter(r => !columnsSame || !results.has(r.id) || !same(was.get(r.id), r));
      compute(changed);
      const focus = document.activeElement;
      const at = focus?.closest?.(".study")?.dataset.id;
      const column = focus?.dataset?.column;
      const selection = focus?.tagName === "INPUT" ? [focus.selectionStart, focus.selectionEnd] : null;
      render(Math.max(tbody.children.length, FIRST));
      if (!at || !column) return;
      const index = sheet.rows.findIndex(r => r.id === at);
      if (index >= tbody.children.length) makeRows(index + 1 - tbody.children.length);
      const box = tbody.querySelector(`.study[data-id="${at}"] [data-column="${CSS.escape(column)}"]`);
      if (!box) return;
      box.focus();
      if (selection) box.setSelectionRange(...selection);
    }

    function say(text, fault) {
      const message = $("message");
      message.textContent = text;
      message.classList.toggle("fault", Boolean(fault));
    }

    function download(name, type, text) {
      const url = URL.createObjectURL(new Blob([text], {type}));
      const a = document.createElement("a");
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 1000);
    }

    function fileText(sep, dec) {
      const answer = call("quorvane_sheet_compute",
                          JSON.stringify({...options(sep, dec), file: true, results: false}),
                          table(sheet.rows, sep, dec));
      if (answer.error) {
        if (!answer.failed) say(answer.error, true);
        return null;
      }
      return answer.file;
    }

    // A long sheet takes seconds to write: the click is answered first, so that it is seen heard.
    async function answerFirst(what) {
      if (sheet.rows.length <= SLICE) return;
      say(`${what} ${sheet.rows.length.toLocaleString()} studies…`);
      await new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve)));
    }
    $("save").addEventListener("click", async () => {
      await answerFirst("Saving");
      const text = fileText(sheet.sep, sheet.dec);
      if (text === null) return;
      download(sheet.name, "text/csv", text);
      change({op: "saved"});
      say(`Saved as ${sheet.name} (your browser's downloads).`);
    });
    $("copy").addEventListener("click", async () => {
      const text = fileText("\t", mark);
      if (text === null) return;
      try {
        await navigator.clipboard.writeText(text);
        say("The table is copied: paste it into a spreadsheet.");
      } catch {
        say("This browser did not allow copying; save the file instead.", true);
      }
    });

    // How every effect size was made, as quorvane-calc meta --audit writes it, for the file
    // that Save CSV writes (named with its SHA-256, so that the two can be told to belong).
    $("audit").addEventListener("click", async () => {
      await answerFirst("Writing the audit page of");
      const text = fileText(sheet.sep, sheet.dec);
      if (text === null) return;
      let sha256 = "not worked out: this browser offers no SHA-256 to this page";
      if (crypto.subtle) {
        const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(text));
        sha256 = [...new Uint8Array(digest)].map(b => b.toString(16).padStart(2, "0")).join("");
      }
      const answer = call("quorvane_sheet_audit",
                          JSON.stringify({...options(), name: sheet.name, sha256}), table(sheet.rows));
      if (answer.error) return answer.failed || say(answer.error, true);
      download(sheet.name.replace(/\.csv$/i, "") + "-audit.html", "text/html", answer.page);
      say(`The audit page of ${sheet.name} is saved (your browser's downloads).`);
    });

    function rLines() {
      const reader = sheet.sep === ";" ? "read.csv2" : sheet.sep === "\t" ? "read.delim" : "read.csv";
      const name = sheet.name.replace(/["\\]/g, "\\$&");
      // The studies' labels by the column's place (R would mangle an unusual name); a ratio
      // shown as a ratio, as the plot here shows it.
      const at = sheet.keys.indexOf(labelColumn());
      const ratio = meta.ratios.includes(sheet.measure);
      const options = [...(at >= 0 ? [`slab = dat[[${at + 1}]]`] : []),
                       ...(ratio ? ["atransf = exp"] : []), "addpred = TRUE"];
      const model = sharedStudies().repeated
          ? "dat$es_id <- seq_len(nrow(dat))  # several effects of one study: not independent\n" +
            "res <- rma.mv(yi, vi, random = ~ 1 | study/es_id, data = dat)"
          : "res <- rma(yi, vi, data = dat)";
      const group = sheet.keys.includes(sheet.subgroup) ? sheet.keys.indexOf(sheet.subgroup) : -1;
      const bySubgroup = group >= 0
          ? `\n# each subgroup's summary, as the plot gives it\n` +
            `sub <- lapply(split(dat, dat[[${group + 1}]]), function(d) rma(yi, vi, data = d)); sub\n` +
            "# the test of subgroup differences between them: its QE, as the summary gives it\n" +
            "rma(sapply(sub, coef), sei = sapply(sub, function(m) m$se), method = \"FE\")"
          : "";
      $("r-code").textContent = `library(metafor); dat <- ${reader}("${name}")\n` +
                                `${model}; res${ratio ? "; predict(res, transf = exp)" : ""}\n` +
                                `forest(res, ${options.join(", ")})` + bySubgroup;
    }

    // --- The coder's own columns -------------------------------------------------------------
    const columnsDialog = $("columns");
    function columnSaid(text, fault) {
      $("columns-said").textContent = text;
      $("columns-said").classList.toggle("fault", Boolean(fault));
    }
    // Why a name cannot be a column of the coder's own, or "".
    function refusedName(name, except) {
      if (!name) return "A column needs a name.";
      if (FIELDS.has(name) || name === "reported") {
        return `${name} is a column meta reads: choose the kind of statistic that has it.`;
      }
      if (RESULTS.has(name)) return `${name} is a column of the results.`;
      if (sheet.columns.some((c, i) => sheet.keys[i] !== except && c.trim() === name)) {
        return `There is a column ${name} already.`;
      }
      return "";
    }
    function listColumns() {
      const list = $("columns-list");
      list.replaceChildren();
      const label = labelColumn();
      const mine = [...(label !== undefined ? [label] : []), ...ownColumns(label)];
      mine.forEach((key, i) => {
        const li = document.createElement("li");
        const name = document.createElement("input");
        name.type = "text";
        name.value = nameOf(key);
        name.setAttribute("aria-label", `Name of the column ${nameOf(key)}` +
                          (key === label ? " (the studies' labels)" : ""));
        name.addEventListener("change", () => {
          const to = name.value.trim();
          const why = refusedName(to, key);
          if (why) {
            name.value = nameOf(key);
            return columnSaid(why, true);
          }
          change({op: "column-rename", key, name: to, to});
          columnSaid(`Renamed the column to ${to}.`);
          columnsChanged();
        });
        li.append(name);
        if (key === label) li.append(" (the studies' labels)");
        for (const [text, what, by] of [["↑", "Move up", -1], ["↓", "Move down", 1]]) {
          const neighbour = mine[i + by];
          if (!neighbour || key === label || neighbour === label) continue;
          const b = document.createElement("button");
          b.type = "button";
          const symbol = document.createElement("span");
          symbol.setAttribute("aria-hidden", "true");
          symbol.textContent = text;
          b.append(symbol);
          const words = document.createElement("span");
          words.className = "visually-hidden";
          words.textContent = `${what}, ${nameOf(key)}`;
          b.append(words);
          b.addEventListener("click", () => {
            change({op: "column-move", key, by: sheet.keys.indexOf(neighbour) - sheet.keys.indexOf(key)});
            columnSaid(`Moved ${nameOf(key)} ${by < 0 ? "up" : "down"}.`);
            columnsChanged();
          });
          li.append(b);
        }
        const remove = document.createElement("button");
        remove.type = "button";
        remove.textContent = "Delete";
        remove.setAttribute("aria-label", `Delete the column ${nameOf(key)}`);
        remove.addEventListener("click", () => {
          const filled = sheet.rows.filter(r => (r.cells[key] ?? "") !== "").length;
          if (filled && !confirm(`Delete the column ${nameOf(key)} and what ${filled} ` +
                                 `${filled === 1 ? "study holds" : "studies hold"} in it?`)) return;
          const name = nameOf(key);
          change({op: "column-remove", key});
          columnSaid(`Deleted the column ${name}.`);
          columnsChanged();
          $("column-name").focus();
        });
        li.append(remove);
        list.appendChild(li);
      });
    }
    function columnsChanged() {
      render(Math.max(tbody.children.length, FIRST));
      listColumns();
      listSubgroups();
    }
    // The subgroup: one of the coder's columns, whose values group the summaries.
    function listSubgroups() {
      const choice = $("subgroup");
      choice.replaceChildren(new Option("none", ""));
      for (const key of ownColumns()) choice.add(new Option(nameOf(key), key));
      choice.value = sheet.keys.includes(sheet.subgroup) ? sheet.subgroup : "";
    }
    $("subgroup").addEventListener("change", () => {
      change({op: "subgroup", key: $("subgroup").value});
      columnSaid($("subgroup").value ? `The plot gives each ${nameOf($("subgroup").value)}'s summary.`
                                     : "No subgroups.");
      rLines();
      plot();
    });
    $("columns-open").addEventListener("click", () => {
      columnSaid("");
      listColumns();
      listSubgroups();
      columnsDialog.showModal();
      $("column-name").focus();
    });
    const addColumn = () => {
      const name = $("column-name").value.trim();
      const why = refusedName(name);
      if (why) return columnSaid(why, true);
      // With no label column yet, the first column of one's own would become the labels.
      if (labelColumn() === undefined) change({op: "column-add", name: "study", key: "study"});
      change({op: "column-add", name, key: name});
      $("column-name").value = "";
      columnSaid(`Added the column ${name}: type it in each study.`);
      columnsChanged();
      $("column-name").focus();
    };
    $("column-add").addEventListener("click", addColumn);
    $("column-name").addEventListener("keydown", e => {
      if (e.key === "Enter") {
        e.preventDefault();
        addColumn();
      }
    });
    $("columns-close").addEventListener("click", () => columnsDialog.close());

    // --- Two coders compared ----------------------------------------------------------------
    // A second coder's file against the sheet, as quorvane-calc meta --compare compares them:
    // what differs is listed, never changed; the merged file keeps the sheet's values and marks
    // each disagreement.
    let merged = null;
    $("compare-open").addEventListener("click", () => $("compare-file").click());
    $("compare-file").addEventListener("change", async () => {
      const file = $("compare-file").files[0];
      $("compare-file").value = "";
      if (!file) return;
      if (!sheet.rows.length) return say("Open or type the studies to compare first.", true);
      const bytes = new Uint8Array(await file.arrayBuffer());
      const answer = call("quorvane_sheet_compare",
                          JSON.stringify({measure: sheet.measure, level: sheet.level}),
                          table(sheet.rows), bytes);
      if (answer.error) return answer.failed || say(`${file.name}: ${answer.error}`, true);
      merged = answer.merged;
      const body = $("compare-table").tBodies[0];
      body.replaceChildren();
      for (const d of answer.differences) {
        const tr = body.insertRow();
        for (const text of [d.study, d.column, d.first, d.second, d.what]) {
          tr.insertCell().textContent = text;
        }
      }
      $("compare-table").hidden = !answer.differences.length;
      $("compare-summary").textContent = `Against ${file.name}: ${answer.summary}.` +
          (answer.any ? "" : " The two agree.");
      $("compare-area").hidden = false;
      $("compare-title").scrollIntoView?.({block: "nearest"});
      say(`Compared with ${file.name}: ${answer.differences.length} ` +
          `${answer.differences.length === 1 ? "difference" : "differences"} listed below.`);
    });
    $("compare-merged").addEventListener("click", () => {
      if (merged === null) return;
      const name = sheet.name.replace(/\.csv$/i, "") + "-merged.csv";
      download(name, "text/csv", merged);
      say(`Saved ${name}: this sheet's values, each disagreement in its last column.`);
    });
    $("compare-close").addEventListener("click", () => {
      $("compare-area").hidden = true;
      $("compare-open").focus();
    });

    // --- Opening ---------------------------------------------------------------------------
    $("open").addEventListener("click", () => $("file").click());
    $("file").addEventListener("change", async () => {
      const file = $("file").files[0];
      $("file").value = "";
      if (!file) return;
      // Asked after a reload too: whether the studies were saved is kept with them.
      if (sheet.unsaved && sheet.rows.length &&
          !confirm("Opening a file replaces the sheet, which has changes not saved to a file. Open it?")) {
        return;
      }
      open(file.name, new Uint8Array(await file.arrayBuffer()));
    });

    // Opens a file's bytes (or a text) as meta reads them; a file meta refuses leaves the sheet
    // as it was.
    async function open(name, bytes) {
      if (typeof bytes === "string") bytes = new TextEncoder().encode(bytes);
      say(`Reading ${name}…`);
      await frame();
      // Read a piece at a time, the page answering every 50 ms or so.
      const PIECE = 1 << 18;
      const rows = [];
      let read = null, keys = null;
      const mine = ++working;
      let answered = performance.now();
      for (let at = 0; at === 0 || at < bytes.length; at += PIECE) {
        const last = at + PIECE >= bytes.length;
        read = call("quorvane_sheet_read", bytes.subarray(at, at + PIECE), at === 0 ? 1 : 0,
                    last ? 1 : 0);
        if (read.error) return read.failed || say(`${name} cannot be read: ${read.error}.`, true);
        keys ??= read.columns.length ? keysOf(read.columns) : null;
        for (const cells of read.rows) {
          const row = {id: newId(), kind: "", cells: Object.create(null)};
          keys.forEach((k, i) => (row.cells[k] = cells[i]));
          rows.push(row);
        }
        if (!last && performance.now() - answered > 50) {
          say(`Reading ${name}: ${Math.round((at + PIECE) / bytes.length * 100)}%…`);
          await frame();
          if (mine !== working) return;
          answered = performance.now();
        }
      }
      keys ??= keysOf(read.columns);
      const opened = {...blank(), sep: read.sep, dec: read.dec,
                      name: name.replace(/\.(tsv|txt)$/i, ".csv"), columns: read.columns, keys, rows};
      sheet = opened;
      results = new Map();
      undo.length = 0;  // undo never reaches into the sheet before
      pending = [{op: "reset", sheet}];
      keep();
      const done = await computeShown(`Opening ${name}`, kindsFromRoutes);
      if (sheet !== opened || !done) return;
      plot();
      say(`Opened ${name}: ${sheet.rows.length} studies.`);
    }

    // --- Rows ------------------------------------------------------------------------------
    const tbody = $("rows");
    function fieldsOf(row) {
      const kind = kindNamed(row.kind);
      const fields = [...kind.required, ...kind.optional];
      // Filled fields of other kinds are shown too: what is computed is what is seen.
      for (const f of meta.fields) {
        if (!fields.includes(f) && (row.cells[f] ?? "") !== "") fields.push(f);
      }
      return fields;
    }

    function studyName(row, index, label = labelColumn()) {
      return (label !== undefined && row.cells[label]) || `study ${index + 1}`;
    }

    // A cell's control, named for a screen reader with its study: "SD, group 1, Smith 2004".
    function named(control, column, caption, row, index) {
      control.dataset.column = column;
      control.dataset.caption = caption;
      control.setAttribute("aria-label", `${caption}, ${studyName(row, index)}`);
      return control;
    }

    function input(row, column, caption, index) {
      const box = named(document.createElement("input"), column, caption, row, index);
      box.type = "text";
      box.autocomplete = "off";
      box.spellcheck = false;
      box.value = isNumber(column) ? shown(row.cells[column]) : row.cells[column] ?? "";
      if (isNumber(column)) box.inputMode = SIGNED.has(column) ? "text" : "decimal";
      box.addEventListener("input", () => edit(row.id, column, box));
      return box;
    }

    // A cell's text as kept: a number with a full stop, a number in the other convention refused,
    // never misread ("1,5" where numbers take a full stop is not 15 and not 1.5).
    function cellText(row, column, typed) {
      if (!isNumber(column)) return typed;
      const text = typed.trim();
      row.refused ??= {};
      if (text.includes(other) && /\d/.test(text)) row.refused[column] = text;
      else delete row.refused[column];
      return kept(text);
    }
    function edit(id, column, box) {
      const row = rowById(id);
      if (!row) return;
      change({op: "set", id, column: nameOf(column), key: column, value: cellText(row, column, box.value)});
      // A row computed by a route of its own holds an earlier run's yi and vi only as results:
      // once its values change they are stale, and were the route left incomplete meta would
      // take them for an effect size given as it is. They go, as meta would replace them.
      const before = results.get(id);
      if (isRead(column) && !GIVEN.has(column) && before?.route && before.route !== GIVEN_ROUTE) {
        for (const key of ["yi", "vi"]) {
          if (sheet.keys.includes(key) && (row.cells[key] ?? "") !== "") {
            change({op: "set", id, column: nameOf(key), key, value: ""});
          }
        }
      }
      if (!isRead(column)) {
        if (column === labelColumn()) relabel(row);
        // The labels and the study column name and group the plot's effects and the R lines.
        if (column === labelColumn() || column === "study") {
          rLines();
          plot();
        }
        return;
      }
      compute([row]);
      updateRow(row);
      if (column === labelColumn()) {
        relabel(row);
        rLines();
      }
      plot();
    }

    function relabel(row, label = labelColumn(), index = sheet.rows.indexOf(row)) {
      const tr = tbody.querySelector(`.study[data-id="${row.id}"]`);
      if (!tr) return;
      for (const box of tr.querySelectorAll("[data-caption]")) {
        const name = `${box.dataset.caption}, ${studyName(row, index, label)}`;
        if (box.tagName === "BUTTON") box.querySelector(".visually-hidden").textContent = name;
        else box.setAttribute("aria-label", name);
      }
    }

    function cell(tr, className) {
      const td = document.createElement("div");
      td.setAttribute("role", "cell");
      if (className) td.className = className;
      tr.appendChild(td);
      return td;
    }

    function rowElement(row, index) {
      const tr = document.createElement("div");
      tr.className = "study";
      tr.setAttribute("role", "row");
      tr.dataset.id = row.id;
      const number = cell(tr);
      number.textContent = index + 1;

      const labelCell = cell(tr);
      // With no column for labels, one is added when the first is typed.
      const label = labelColumn() ?? "study";
      const labelBox = input(row, label, "Study", index);
      labelBox.className = "label";
      labelCell.appendChild(labelBox);

      const kindCell = cell(tr);
      const kind = named(document.createElement("select"), "kind", "Statistic reported", row, index);
      kind.append(...kindOptions.cloneNode(true).children);
      kind.value = row.kind;
      kind.addEventListener("change", () => {
        change({op: "kind", id: row.id, kind: kind.value});
        tbody.replaceChild(rowElement(row, sheet.rows.indexOf(row)), tr);
        tbody.querySelector(`.study[data-id="${row.id}"] select`).focus();
      });
      kindCell.appendChild(kind);

      const values = cell(tr, "values");
      const captions = ROUTE_CAPTIONS[row.kind] || {};
      for (const f of fieldsOf(row)) {
        const wrap = document.createElement("label");
        wrap.className = "field";
        const caption = captions[f] || CAPTIONS[f];
        // Its caption in words, and escalc's short name, which a wide screen shows alone.
        const words = document.createElement("span");
        words.className = "caption";
        words.textContent = `${caption} `;
        const short = document.createElement("span");
        short.className = "short";
        short.textContent = `(${f})`;
        wrap.append(words, short);
        wrap.title = caption;
        let box;
        if (f === "sign") {
          box = named(document.createElement("select"), f, caption, row, index);
          for (const [value, text] of [["", "+ (as given)"], ["1", "+"], ["-1", "−"]]) {
            box.add(new Option(text, value, false, (row.cells[f] ?? "") === value));
          }
          box.addEventListener("change", () => edit(row.id, f, box));
        } else {
          box = input(row, f, caption, index);
        }
        wrap.appendChild(box);
        values.appendChild(wrap);
      }
      // The coder's own columns (and a file's other columns), typed like any cell.
      const own = ownColumns(label);
      if (own.length) {
        const p = document.createElement("div");
        p.className = "other";
        for (const k of own) {
          const wrap = document.createElement("label");
          wrap.className = "field";
          wrap.append(nameOf(k));
          wrap.appendChild(input(row, k, nameOf(k), index));
          p.appendChild(wrap);
        }
        values.appendChild(p);
      }

      const reportedWrap = document.createElement("label");
      reportedWrap.className = "field reported";
      const printed = document.createElement("span");
      printed.className = "caption";
      printed.textContent = "as printed ";
      const printedShort = document.createElement("span");
      printedShort.className = "short";
      printedShort.textContent = "(reported)";
      reportedWrap.append(printed, printedShort);
      const reported = input(row, "reported", "as printed", index);
      reported.placeholder = "t(38) = 2.10, p = .042";
      reportedWrap.appendChild(reported);
      values.appendChild(reportedWrap);
      const why = document.createElement("p");
      why.className = "why";
      why.id = `why-${row.id}`;
      values.appendChild(why);
      const check = document.createElement("p");
      check.className = "check";
      values.appendChild(check);
      const acrossText = document.createElement("p");
      acrossText.className = "across";
      values.appendChild(acrossText);
      cell(tr, "effects");
      cell(tr, "yi");
      const actions = cell(tr, "actions");
      for (const [text, name, act] of [["⋯", "Details", details], ["+", "Duplicate", duplicate],
                                       ["↑", "Move up", up], ["↓", "Move down", down],
                                       ["✕", "Delete", remove]]) {
        // Named by its words, not by an aria-label that its symbol would not match.
        const b = document.createElement("button");
        b.dataset.column = "action-" + name;
        b.dataset.caption = name;
        b.type = "button";
        b.title = name;
        const symbol = document.createElement("span");
        symbol.setAttribute("aria-hidden", "true");
        symbol.textContent = text;
        const words = document.createElement("span");
        words.className = "visually-hidden";
        words.textContent = `${name}, ${studyName(row, index)}`;
        b.append(symbol, words);
        if (name === "Details") b.setAttribute("aria-expanded", "false");
        b.addEventListener("click", () => act(row.id));
        actions.appendChild(b);
      }
      fill(tr, row);
      return tr;
    }

    const EFFECTS = [["d", "vd"], ["g", "vg"], ["r", "vr"], ["z", "vz"], ["logor", "vlogor"]];
    const NAMES = {logor: "log OR"};
    function fill(tr, row) {
      const result = results.get(row.id) || {values: [], shown: []};
      const effects = tr.querySelector(".effects");
      effects.replaceChildren();
      for (const [e, v] of EFFECTS) {
        if (result.shown[OUT[e]] == null) continue;
        const span = document.createElement("span");
        span.textContent = `${NAMES[e] || e} = ${shown(result.shown[OUT[e]])} (${shown(result.shown[OUT[v]])})`;
        span.title = `${e} = ${shown(result.values[OUT[e]])}, ${v} = ${shown(result.values[OUT[v]])}`;
        effects.appendChild(span);
      }
      const yi = tr.querySelector(".yi");
      yi.replaceChildren();
      if (result.shown[OUT.yi] != null) {
        yi.append(interval(result));
        yi.title = `yi = ${shown(result.values[OUT.yi])}, vi = ${shown(result.values[OUT.vi])}`;
        const route = document.createElement("div");
        route.className = "route";
        route.textContent = `vi = ${shown(result.shown[OUT.vi])}; from ${result.route}`;
        yi.appendChild(route);
      }
      // Why the row has no results, beside the field at fault.
      const why = tr.querySelector(".why");
      let text = result.error || "";
      const refused = Object.entries(row.refused || {});
      if (refused.length) {
        const [f, t] = refused[0];
        text = `${f}: “${t}” is written with ${other === "," ? "a decimal comma" : "a full stop"};` +
               ` numbers here take ${mark === "," ? "a decimal comma" : "a full stop"}, as your` +
               " browser's language writes them. Type it again.";
      }
      const fault = (refused[0]?.[0]) || (text.match(/^(\w+) (is|must)\b/) || [])[1];
      const empty = !Object.entries(row.cells).some(([c, v]) => v !== "" && isRead(c.trim()));
      why.textContent = empty ? "Type the values the paper reports." : text;
      why.classList.toggle("missing", empty || (!refused.length && /is missing/.test(text)));
      for (const box of tr.querySelectorAll(".values [data-column]")) {
        const atFault = Boolean(text) && box.dataset.column === fault;
        box.toggleAttribute("aria-invalid", atFault);
        if (atFault) box.setAttribute("aria-invalid", "true");
        if (atFault) box.setAttribute("aria-describedby", why.id);
        else box.removeAttribute("aria-describedby");
      }
      const notes = [result.check, result.note].filter(Boolean).join(" · ");
      tr.querySelector(".check").textContent = notes;
      // What the checks across the studies say of it: marked, never a change to a number.
      const said = across.get(row.id) || "";
      const acrossBox = tr.querySelector(".across");
      acrossBox.textContent = said ? `Across the studies: ${said}` : "";
      // Marked where any check says something of the study: its own or across the studies.
      tr.classList.toggle("flagged", Boolean(said || result.check));
    }

    function updateRow(row) {
      const tr = tbody.querySelector(`.study[data-id="${row.id}"]`);
      if (tr) fill(tr, row);
    }
    // Rows of a long sheet are made as they are reached: only those made are filled.
    function updateRows(rows) {
      const made = new Map([...tbody.children].map(tr => [tr.dataset.id, tr]));
      for (const row of rows) {
        const tr = made.get(row.id);
        if (tr) fill(tr, row);
      }
    }

    // A long sheet's rows are made a part at a time, in order, as they are scrolled to: the
    // first 200 at once, the next when the end of those made comes near the screen. The rows
    // made are always the first ones, so that a row's place among them is its study's place.
    const more = document.createElement("div");
    more.style.height = "1px";
    more.setAttribute("aria-hidden", "true");
    tbody.after(more);
    const nearEnd = new IntersectionObserver(entries => {
      if (entries.some(e => e.isIntersecting)) makeRows();
    }, {rootMargin: "1500px"});
    function makeRows(count = FIRST) {
      const from = tbody.children.length;
      const end = Math.min(sheet.rows.length, from + count);
      const part = document.createDocumentFragment();
      for (let i = from; i < end; ++i) part.appendChild(rowElement(sheet.rows[i], i));
      tbody.appendChild(part);
      sheetView.dataset.shown = String(end);
      // Observed afresh: still near the screen after these, it asks for more.
      nearEnd.unobserve(more);
      if (end < sheet.rows.length) nearEnd.observe(more);
    }

    function render(made = FIRST) {
      $("measure").value = sheet.measure;
      tbody.replaceChildren();
      makeRows(made);
      $("undo").disabled = !undo.length;
      if (!undo.length) $("undo").textContent = "Undo delete";
      rLines();
      plot();
    }

    function renumber() {
      const label = labelColumn();
      [...tbody.children].forEach((tr, i) => {
        tr.firstChild.textContent = i + 1;
        relabel(sheet.rows[i], label, i);
      });
    }

    // A new study is of the first kind, or of a study's kind where asked (Ctrl+Enter in it):
    // a kind carried over unasked is a kind not chosen.
    function add(focus = true, kind = kinds[0].name) {
      const id = newId();
      change({op: "insert", row: {id, kind, cells: {}}, after: sheet.rows.at(-1)?.id});
      makeRows(sheet.rows.length);  // down to the new study, however many are not made yet
      plot();
      if (focus) tbody.lastChild.querySelector("input").focus();
    }
    // A study's details on a wide screen, where its line shows its fields and main result: all
    // its effects and how they were made, shown or hidden.
    function details(id, open) {
      const tr = tbody.querySelector(`.study[data-id="${id}"]`);
      if (!tr) return;
      const shown = tr.classList.toggle("open", open);
      tr.querySelector("[data-column='action-Details']").setAttribute("aria-expanded", String(shown));
    }
    function duplicate(id) {
      const row = rowById(id);
      const copy = {id: newId(), kind: row.kind, cells: cellsOf(row.cells)};
      change({op: "insert", row: copy, after: id});
      const index = sheet.rows.findIndex(r => r.id === copy.id);
      compute([sheet.rows[index]]);
      tbody.insertBefore(rowElement(sheet.rows[index], index), tbody.children[index]);
      renumber();
      plot();
      tbody.children[index].querySelector("input").focus();
      say(`Duplicated ${studyName(row, index - 1)} as study ${index + 1}.`);
    }
    function move(id, by) {
      const index = sheet.rows.findIndex(r => r.id === id);
      const to = index + by;
      if (to < 0 || to >= sheet.rows.length) return;
      if (to >= tbody.children.length) makeRows();
      const rest = sheet.rows.filter(r => r.id !== id);
      change({op: "move", id, after: rest[to - 1]?.id});
      const tr = tbody.children[index];
      tbody.insertBefore(tr, by < 0 ? tbody.children[to] : tbody.children[to].nextSibling);
      renumber();
      plot();
      tr.querySelector(`[data-column="action-Move ${by < 0 ? "up" : "down"}"]`).focus();
      say(`Moved ${studyName(sheet.rows[to], to)} ${by < 0 ? "up" : "down"}: now study ${to + 1} ` +
          `of ${sheet.rows.length}.`);
    }
    const up = id => move(id, -1);
    const down = id => move(id, 1);
    function remove(id) {
      const index = sheet.rows.findIndex(r => r.id === id);
      const row = sheet.rows[index];
      const name = studyName(row, index);
      change({op: "remove", id});
      undo.push({type: "delete", row, after: sheet.rows[index - 1]?.id});
      if (tbody.children[index]) tbody.children[index].remove();
      renumber();
      plot();
      $("undo").disabled = false;
      $("undo").textContent = `Undo delete (${name})`;
      say(`Deleted ${name}. Undo delete brings it back.`);
      (tbody.children[Math.min(index, tbody.children.length - 1)]?.querySelector("input") ||
       $("undo")).focus();
    }
    $("undo").addEventListener("click", () => {
      const last = undo.pop();
      if (!last) return;
      if (last.type === "paste") return undoPaste(last);
      const columns = Object.keys(last.row.cells).map(k => [nameOf(k), k]);
      change({op: "insert", row: last.row, after: last.after, columns});
      const index = sheet.rows.findIndex(r => r.id === last.row.id);
      compute([sheet.rows[index]]);
      if (index <= tbody.children.length) {
        tbody.insertBefore(rowElement(sheet.rows[index], index), tbody.children[index] || null);
      }
      renumber();
      plot();
      $("undo").disabled = !undo.length;
      $("undo").textContent = "Undo delete";
      say(`${studyName(sheet.rows[index], index)} is back.`);
      tbody.children[index]?.querySelector("input").focus();
    });
    // --- A block pasted from a spreadsheet or a PDF table -----------------------------------
    // Tab-separated cells (a spreadsheet's copy), or numbers separated by blanks (a PDF table's
    // line), go onto the cells under the cursor, rightwards along the study's boxes and down the
    // studies, new studies made below the last; one Undo paste takes it all back.
    tbody.addEventListener("paste", e => {
      const from = e.target;
      if (from.tagName !== "INPUT" || !from.dataset.column) return;
      const text = (e.clipboardData?.getData("text/plain") ?? "").replace(/\r\n?/g, "\n")
          .replace(/\n+$/, "");
      const block = text.split("\n").map(cellsOfLine);
      if (block.length === 1 && block[0].length === 1) return;  // one value: pasted as typed
      e.preventDefault();
      pasteBlock(from, block);
    });
    function pasteBlock(from, block) {
      const tr = from.closest(".study");
      const start = sheet.rows.findIndex(r => r.id === tr.dataset.id);
      const boxes = [...tr.querySelectorAll("input[data-column]")].map(b => b.dataset.column);
      const columns = boxes.slice(boxes.indexOf(from.dataset.column));
      const kind = sheet.rows[start].kind;
      const entry = {type: "paste", cells: [], added: []};
      const touched = [];
      block.forEach((line, i) => {
        let row = sheet.rows[start + i];
        if (!row) {
          const id = newId();
          change({op: "insert", row: {id, kind, cells: {}}, after: sheet.rows.at(-1)?.id});
          entry.added.push(id);
          row = rowById(id);
        }
        line.forEach((raw, j) => {
          const column = columns[j];
          if (column === undefined) return;
          entry.cells.push({id: row.id, column, before: row.cells[column] ?? ""});
          change({op: "set", id: row.id, column: nameOf(column), key: column,
                  value: cellText(row, column, raw.replace(/^\u2212/, "-"))});
        });
        touched.push(row);
      });
      compute(touched);
      render(Math.max(tbody.children.length, start + block.length + 1));
      undo.push(entry);
      $("undo").disabled = false;
      $("undo").textContent = `Undo paste (${entry.cells.length} cells)`;
      say(`Pasted ${entry.cells.length} cells into ${touched.length} ` +
          `${touched.length === 1 ? "study" : "studies"}` +
          (entry.added.length ? `, ${entry.added.length} of them new` : "") + ". Undo paste takes them back.");
      tbody.querySelector(`.study[data-id="${tr.dataset.id}"] [data-column="${CSS.escape(from.dataset.column)}"]`)
          ?.focus();
    }
    function undoPaste(entry) {
      for (const id of entry.added) change({op: "remove", id});
      const rows = new Set();
      for (const c of [...entry.cells].reverse()) {
        const row = rowById(c.id);
        if (!row) continue;
        change({op: "set", id: c.id, column: nameOf(c.column), key: c.column,
                value: cellText(row, c.column, c.before)});
        rows.add(row);
      }
      compute([...rows]);
      render(Math.max(tbody.children.length, FIRST));
      $("undo").disabled = !undo.length;
      $("undo").textContent = undo.length && undo.at(-1).type === "paste" ? "Undo paste" : "Undo delete";
      say(`The paste is undone: ${entry.cells.length} cells as they were` +
          (entry.added.length ? `, ${entry.added.length} new ${entry.added.length === 1 ? "study" : "studies"} gone.` : "."));
    }
    $("add").addEventListener("click", () => add());
    $("skip").addEventListener("click", e => {
      e.preventDefault();
      (tbody.querySelector("[data-column]") || $("add")).focus();
    });

    // --- Read an article: its results offered as studies -------------------------------------
    // An article's PDF, a text file or pasted results, read as quorvane-calc extract reads them;
    // the coder keeps or leaves each one, and each kept result becomes a study: the groups'
    // figures, counts or estimate in their columns, a test's text in the reported column.
    const pasteDialog = $("paste"), pasteText = $("paste-text"), pasteList = $("paste-list");
    const pasteFile = $("paste-file");
    let pasted = [];
    let chosenText = null;  // a chosen file's long text, read but not shown in the box
    let pagesSaid = "";  // what reading the chosen file said (pages that are pictures)
    // A text is read a page at a time (a form feed starts a page), a long page a piece at a
    // time, the page answering between them: a long article's hundreds of results are read
    // without holding it. A later reading stops an earlier one.
    let readings = 0, readingPages = false;
    async function readPasted() {
      const mine = ++readings;
      const pages = (chosenText ?? pasteText.value).split("\f");
      const found = [];
      let answered = performance.now();
      readingPages = true;
      $("paste-add").disabled = true;
      for (let i = 0; i < pages.length; ++i) {
        // A long page (a text file has one) in pieces of about 64 kB cut at blank lines, where no
        // result runs across; each piece's lines counted on from the last.
        for (let at = 0, line = 0; at < pages[i].length;) {
          let end = at + 65536 >= pages[i].length ? pages[i].length
                                                  : pages[i].indexOf("\n\n", at + 65536);
          end = end < 0 ? pages[i].length : end;
          const piece = pages[i].slice(at, end);
          const answer = call("quorvane_sheet_extract", piece, mark === "," ? 44 : 46);
          for (const r of answer.results || []) found.push({...r, page: i + 1, line: r.line + line});
          for (let k = piece.indexOf("\n"); k >= 0; k = piece.indexOf("\n", k + 1)) ++line;
          at = end;
          if (performance.now() - answered > 30 && (at < pages[i].length || i + 1 < pages.length)) {
            $("paste-found").textContent = pages.length > 1
                ? `Reading page ${i + 1} of ${pages.length}…`
                : `Reading: ${Math.round(at / pages[i].length * 100)}%…`;
            await frame();
            if (mine !== readings) return;
            answered = performance.now();
          }
        }
      }
      if (mine !== readings) return;
      readingPages = false;
      pasted = found;
      pasteList.replaceChildren();
      const paged = pages.length > 1;
      const items = document.createDocumentFragment();
      // An article has a few hundred results at most; a longer text's are listed up to a
      // thousand, the rest said (a list of tens of thousands takes the browser seconds to lay out).
      const LISTED = 1000;
      pasted.slice(0, LISTED).forEach((r, i) => {
        const li = document.createElement("li");
        const label = document.createElement("label");
        const box = document.createElement("input");
        box.type = "checkbox";
        box.dataset.index = String(i);
        box.checked = !r.error;
        box.disabled = !!r.error;
        const text = document.createElement("span");
        const where = paged ? `page ${r.page}, line ${r.line}: ` : `line ${r.line}: `;
        text.append(where, Object.assign(document.createElement("code"),
                                         {textContent: r.text.replace(/\s+/g, " ")}));
        const said = [r.error ? `not read: ${r.error}` : "", r.check, r.note].filter(Boolean);
        for (const words of said) {
          const p = document.createElement("span");
          p.className = words === r.check || r.error ? "fault" : "read";
          p.textContent = ` ${words}.`;
          text.append(p);
        }
        label.append(box, text);
        li.appendChild(label);
        items.appendChild(li);
      });
      pasteList.appendChild(items);
      const read = pasted.filter(r => !r.error).length;
      const refused = pasted.length - read;
      $("paste-found").textContent = (!(chosenText ?? pasteText.value).trim() ? "" : !pasted.length
          ? "No result found: a result reads as t(38) = 2.10, F(1, 28) = 9.00, r(48) = .30, " +
            "\u03c7\u00b2(1, N = 90) = 4.20, z = 2.2 or d = 0.45; two groups' M = 4.21, " +
            "SD = 1.10 or 12 of 84; or OR 2.10, 95% CI 1.30\u20133.40."
          : `${read} ${read === 1 ? "result" : "results"} found` +
            (refused ? `, ${refused} not read (said below)` : "") +
            (pasted.length > LISTED ? `; the first ${LISTED} are listed: read the text a part at ` +
                                      "a time, or all of it with quorvane-calc extract" : "") +
            ".") + pagesSaid;
      updatePasteAdd();
    }
    function updatePasteAdd() {
      const chosen = pasteList.querySelectorAll("input:checked").length;
      $("paste-add").disabled = !chosen;
      $("paste-add").textContent = chosen ? `Add ${chosen} ${chosen === 1 ? "study" : "studies"}`
                                          : "Add the chosen results";
    }
    // A file's text, shown in the box where it is short; a long one (a megabyte takes the box
    // seconds to lay out) is read from here, the box saying what it holds.
    const showText = (text, name) => {
      chosenText = null;
      if (text.length <= 200000) {
        pasteText.value = text;
        return;
      }
      chosenText = text;
      pasteText.value = "";
      pasteText.placeholder = `The text of ${name} (${Math.round(text.length / 1000)} kB) is ` +
                              "read but not shown here; type or paste here to read other text.";
    };
    const placeholder = pasteText.placeholder;
    let pasteTimer = 0;
    pasteText.addEventListener("input", () => {
      clearTimeout(pasteTimer);
      pagesSaid = "";
      chosenText = null;  // what is typed is read from now on
      pasteText.placeholder = placeholder;
      pasteTimer = setTimeout(() => {
        pasteTimer = 0;
        readPasted();
      }, 150);
    });
    // A chosen file: a PDF read page by page (a form feed between pages, as pdftotext writes
    // them), any other file as text. A later choice, or Cancel, stops an earlier reading.
    let reading = 0;
    pasteFile.addEventListener("change", async () => {
      const file = pasteFile.files[0];
      if (!file) return;
      const mine = ++reading;
      const found = $("paste-found");
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (mine !== reading) return;
      pagesSaid = "";
      if (!QuorvaneArticle.isPdf(bytes)) {
        showText(new TextDecoder().decode(bytes), file.name);
        return readPasted();
      }
      found.textContent = `Reading ${file.name}…`;
      let pages;
      try {
        pages = await QuorvaneArticle.read(
            bytes, (page, of) => {
              if (mine === reading) found.textContent = `Reading ${file.name}: page ${page} of ${of}…`;
            },
            () => mine !== reading);
      } catch (e) {
        if (mine === reading) found.textContent = `${file.name} cannot be read: ${e.message}.`;
        return;
      }
      if (!pages || mine !== reading) return;
      const pictures = pages.flatMap((t, i) => (t.trim() ? [] : [i + 1]));
      if (pictures.length) {
        pagesSaid = pictures.length === pages.length
            ? ` ${file.name} holds no text (its pages are pictures?): nothing read from it.`
            : ` ${pictures.length === 1 ? "Page" : "Pages"} ${pictures.join(", ")} of ` +
              `${pages.length} ${pictures.length === 1 ? "holds" : "hold"} no text (a picture ` +
              "of a page?): nothing read from " + (pictures.length === 1 ? "it." : "them.");
      }
      showText(pages.join("\f"), file.name);
      readPasted();
    });
    pasteList.addEventListener("change", updatePasteAdd);
    $("paste-open").addEventListener("click", () => {
      pasteDialog.showModal();
      pasteText.focus();
      pasteText.select();
    });
    const closePaste = () => {
      ++reading;  // a file still being read is left
      ++readings;
      readingPages = false;
      pasteFile.value = "";
      pagesSaid = "";
    };
    pasteDialog.addEventListener("close", closePaste);
    $("paste-cancel").addEventListener("click", () => pasteDialog.close());
    $("paste-add").addEventListener("click", () => {
      // Text changed since it was read: the new reading is shown to choose from, not added.
      if (pasteTimer || readingPages) {
        clearTimeout(pasteTimer);
        pasteTimer = 0;
        return readPasted();
      }
      const chosen = [...pasteList.querySelectorAll("input:checked")].map(b => pasted[+b.dataset.index]);
      if (!chosen.length) return;
      const rows = [];
      for (const r of chosen) {
        // The sheet's measure is the sheet's own: a row's "measure" (an SMD given as yi and sei)
        // is not a column of it.
        const cells = Object.fromEntries(r.cells.filter(([name]) => name !== "measure"));
        if (r.reported) cells.reported = r.reported;
        const row = {id: newId(), kind: "", cells};
        change({op: "insert", row, after: sheet.rows.at(-1)?.id,
                columns: Object.keys(cells).map(name => [name, name])});
        rows.push(rowById(row.id));
      }
      compute(rows);
      kindsFromRoutes(rows);
      const first = sheet.rows.length - rows.length;
      makeRows(sheet.rows.length);
      renumber();
      rLines();
      plot();
      pasteDialog.close();
      showText("", "");
      pasteText.placeholder = placeholder;
      readPasted();
      say(`Added ${rows.length} ${rows.length === 1 ? "study" : "studies"} from the article: ` +
          "each reads its figures or its reported result; add the groups' sizes where it has them.");
      tbody.children[first]?.querySelector("input")?.focus();
    });
    $("clear").addEventListener("click", () => {
      if (sheet.rows.length && !confirm("Clear the sheet? Its studies are removed from this browser.")) return;
      sheet = blank();
      results = new Map();
      undo.length = 0;
      ++working;  // a file still being computed stops
      computing = false;
      clearTimeout(keeping);
      keeping = 0;
      // Kept as an empty sheet at once: every tab of this page sees it cleared, and keeps it so.
      pending = [{op: "reset", sheet}];
      store();
      render();
      say("The sheet is cleared: none of its studies is kept in this browser.");
    });
    for (const m of meta.measures) $("measure").add(new Option(m, m));
    $("measure").addEventListener("change", async () => {
      change({op: "measure", measure: $("measure").value});
      rLines();
      const rows = sheet.rows;
      if (await computeAll(rows, `Computing ${sheet.measure}`, updateRows)) {
        plot();
        if (rows.length > SLICE) say(`Computed ${sheet.measure} for ${rows.length} studies.`);
      }
    });

    // --- Keyboard: Enter and the arrows move as in a spreadsheet -----------------------------
    tbody.addEventListener("keydown", e => {
      const from = e.target;
      const column = from.dataset?.column;
      if (!column) return;
      const tr = from.closest(".study");
      // Alt+Down shows a study's details, Alt+Up hides them, from any of its cells.
      if (e.altKey && (e.key === "ArrowDown" || e.key === "ArrowUp") && tr) {
        e.preventDefault();
        details(tr.dataset.id, e.key === "ArrowDown");
        return;
      }
      if (e.altKey) return;
      // Ctrl+Enter anywhere in a study: a new study of its kind, at its label.
      if ((e.ctrlKey || e.metaKey) && e.key === "Enter" && tr) {
        e.preventDefault();
        add(true, rowById(tr.dataset.id).kind);
        return;
      }
      if (e.ctrlKey || e.metaKey) return;
      let target = null;
      // Escape leaves the grid for the toolbar, however many studies lie between.
      if (e.key === "Escape") {
        e.preventDefault();
        $("add").focus();
        say("The toolbar: Tab and Shift+Tab move along it; Add study starts a study.");
        return;
      }
      // Enter on a button presses it, as everywhere else.
      if (from.tagName === "BUTTON" && (e.key === "Enter" || e.key === " ")) return;
      const vertical = {Enter: e.shiftKey ? -1 : 1, ArrowDown: 1, ArrowUp: -1}[e.key];
      if (vertical && !(from.tagName === "SELECT" && e.key !== "Enter")) {
        let next = vertical > 0 ? tr.nextElementSibling : tr.previousElementSibling;
        if (!next && vertical > 0 && tbody.children.length < sheet.rows.length) {
          makeRows();
          next = tr.nextElementSibling;
        }
        // Enter in a box below the last study starts the next one, at its label, as a
        // spreadsheet's next line starts at its first column; never from a list, whose Enter
        // only chooses.
        if (!next && e.key === "Enter" && vertical > 0 && from.tagName === "INPUT") {
          e.preventDefault();
          add();
          return;
        }
        if (!next) return;
        const cells = [...tr.querySelectorAll("[data-column]")];
        target = next.querySelector(`[data-column="${column}"]`) ||
                 next.querySelectorAll("[data-column]")[cells.indexOf(from)] ||
                 next.querySelector("[data-column]");
      } else if ((e.key === "ArrowLeft" || e.key === "ArrowRight") && from.tagName === "INPUT") {
        const atEdge = e.key === "ArrowLeft" ? from.selectionStart === 0 && from.selectionEnd === 0
                                             : from.selectionStart === from.value.length;
        if (!atEdge) return;
        const cells = [...tr.querySelectorAll("[data-column]")];
        target = cells[cells.indexOf(from) + (e.key === "ArrowLeft" ? -1 : 1)];
      }
      if (!target) return;
      e.preventDefault();
      target.focus();
      if (target.select) target.select();
    });

    // --- The forest plot -------------------------------------------------------------------
    let redrawn = false;  // whether a label had to be drawn otherwise
    // A long sheet's plot shows its first studies; the summary is of all of them.
    const DRAWN = 500;
    let drawn = {};  // what the plot shows now
    let plotting = 0;
    // A long sheet's plot is drawn once typing lets it, not on every keystroke.
    // The checks across the studies need the whole sheet: worked out again a moment after the
    // studies change (at once for a short sheet), then shown in the rows and the plot.
    let acrossTimer = 0, acrossFor = "";
    function checkAcross() {
      clearTimeout(acrossTimer);
      acrossTimer = setTimeout(() => {
        acrossTimer = 0;
        if (computing) return checkAcross();
        const text = sheet.rows.length && sheet.keys.some(isRead) ? table(sheet.rows) : "";
        if (text === acrossFor) return;
        acrossFor = text;
        const answer = text ? call("quorvane_sheet_compute",
                                   JSON.stringify({...options(), results: false}), text)
                            : {across: []};
        if (answer.error) return;
        const before = across;
        across = new Map();
        sheet.rows.forEach((row, i) => answer.across[i] && across.set(row.id, answer.across[i]));
        const changed = sheet.rows.filter(r => (before.get(r.id) || "") !== (across.get(r.id) || ""));
        updateRows(changed);
        if (changed.length) drawPlot();
        const flagged = across.size;
        $("across-summary").textContent = flagged
            ? `Across the studies, ${flagged} ${flagged === 1 ? "study is" : "studies are"} ` +
              "marked ⚑: said in the row, never a change to a number."
            : "";
      }, sheet.rows.length > SLICE ? 1000 : 150);
    }
    // Effects of one sample share its value in a 'study' column: how many rows name a study, how
    // many studies they name, and how many of those have more than one effect.
    function sharedStudies() {
      if (!sheet.keys.includes("study")) return {effects: 0, studies: 0, repeated: 0};
      const counts = new Map();
      for (const row of sheet.rows) {
        const study = (row.cells.study ?? "").trim();
        // Of the effects there are to pool.
        if (study && results.get(row.id)?.values[OUT.yi] != null) {
          counts.set(study, (counts.get(study) || 0) + 1);
        }
      }
      const effects = [...counts.values()];
      return {effects: effects.reduce((a, b) => a + b, 0), studies: counts.size,
              repeated: effects.filter(n => n > 1).length};
    }
    // An effect's name where studies have several: its study, and its own label (the label
    // column where that is not the study, else the first of the coder's columns filled).
    function effectName(row, index, label = labelColumn()) {
      const study = (row.cells.study ?? "").trim();
      if (!study) return studyName(row, index, label);
      const own = label !== "study" ? row.cells[label]
                                    : ownColumns(label).map(k => row.cells[k]).find(v => v);
      return own ? `${study}: ${own}` : study;
    }
    function plot() {
      checkAcross();
      if (sheet.rows.length <= SLICE) return drawPlot();
      if (computing) return;
      clearTimeout(plotting);
      plotting = setTimeout(() => computing || drawPlot(), 300);
    }
    function drawPlot() {
      const all = [];
      const label = labelColumn();
      sheet.rows.forEach((row, i) => {
        const r = results.get(row.id);
        if (!r || r.values[OUT.yi] == null || r.values[OUT["ci.lb"]] == null) return;
        all.push({row, i, yi: r.values[OUT.yi], vi: r.values[OUT.vi],
                  lb: r.values[OUT["ci.lb"]], ub: r.values[OUT["ci.ub"]], r});
      });
      redrawn = false;
      const grouped = sharedStudies();
      const studies = all.slice(0, DRAWN).map(s => {
        const name = grouped.repeated ? effectName(s.row, s.i, label) : studyName(s.row, s.i, label);
        const safe = drawable(name);
        redrawn ||= safe !== name;
        // A 2 x 2 table's SMD is d (escalc's OR2DL), not g: said beside it.
        const d = sheet.measure === "SMD" && /OR2DL/.test(s.r.route || "");
        return {...s, name: safe, text: interval(s.r), flagged: across.has(s.row.id) || Boolean(s.r.check),
                d};
      });
      const area = $("plot");
      const summary = $("plot-summary");
      if (!studies.length) {
        area.replaceChildren();
        summary.textContent = "The plot appears once a study has an effect size.";
        return;
      }
      const pooled = call("quorvane_sheet_pool", JSON.stringify(
          {level: sheet.level, measure: sheet.measure, drawn: studies.length,
           yi: all.map(s => s.yi), vi: all.map(s => s.vi)}));
      // As metafor's forest writes them: two decimals, a ratio as the ratio; squares sized by
      // the study's weight, from half to one and a half times the middle size.
      const ratio = !pooled.error && pooled.ratio;
      if (!pooled.error) {
        const weights = pooled.studies.map(p => p.weight);
        const least = Math.min(...weights), most = Math.max(...weights);
        studies.forEach((s, i) => {
          s.text = shown(pooled.studies[i].text) + (s.d ? " (d)" : "");
          s.weight = weights[i];
          s.size = most > least ? 8 * (0.5 + (weights[i] - least) / (most - least)) : 8;
        });
      } else {
        studies.forEach(s => (s.size = 8));
      }
      // Several effects of one study drawn together, in the order the studies first appear.
      if (grouped.repeated) {
        const first = new Map();
        studies.forEach((s, i) => {
          const study = (s.row.cells.study ?? "").trim() || `\u0000${i}`;
          if (!first.has(study)) first.set(study, i);
          s.group = first.get(study);
        });
        studies.sort((a, b) => a.group - b.group || a.i - b.i);
      }
      // Drawing only: where on the page each interval goes.
      const ends = studies.flatMap(s => [Number(s.lb), Number(s.ub)]);
      if (!pooled.error) ends.push(Number(pooled.pi_lb.value), Number(pooled.pi_ub.value));
      // A subgroup column chosen: each group's own summary, as rma(yi, vi) gives it on the
      // group's studies alone, in the order the groups first appear.
      const subgroups = [];
      if (!pooled.error && sheet.subgroup && sheet.keys.includes(sheet.subgroup)) {
        const members = new Map();
        for (const s of all) {
          const value = (s.row.cells[sheet.subgroup] ?? "").trim();
          if (!value) continue;
          if (!members.has(value)) members.set(value, []);
          members.get(value).push(s);
        }
        for (const [value, group] of members) {
          const p = call("quorvane_sheet_pool", JSON.stringify(
              {level: sheet.level, measure: sheet.measure, drawn: 0,
               yi: group.map(s => s.yi), vi: group.map(s => s.vi)}));
          if (p.error) continue;
          subgroups.push({value: drawable(value), pooled: p});
          ends.push(Number(p.ci_lb.value), Number(p.ci_ub.value));
        }
      }
      // No effect is 0 on every measure's scale (a ratio's log), and 0 is always on the axis.
      let lo = Math.min(0, ...ends), hi = Math.max(0, ...ends);
      if (hi - lo < 1e-9) [lo, hi] = [lo - 1, hi + 1];
      const ticks = axisTicks(lo, hi, ratio);
      [lo, hi] = [Math.min(lo, ticks[0].at), Math.max(hi, ticks.at(-1).at)];
      const ROW = 20, LEFT = 230, WIDTH = 360, RIGHT = 190, TOP = 28;
      const x = v => LEFT + (Number(v) - lo) / (hi - lo) * WIDTH;
      const rows = studies.length + (pooled.error ? 0 : 2) + (subgroups.length ? subgroups.length + 1 : 0);
      const measureName = sheet.measure;
      // A study's interval and estimate placed on the scale, its text written, in its group
      // (label, line, square, text).
      const place = (g, s) => {
        const [, line, square, text] = g.children;
        line.setAttribute("x1", x(s.lb));
        line.setAttribute("x2", x(s.ub));
        square.setAttribute("x", x(s.yi) - s.size / 2);
        square.setAttribute("y", Number(square.dataset.y) - s.size / 2);
        square.setAttribute("width", s.size);
        square.setAttribute("height", s.size);
        if (s.weight !== undefined) square.dataset.weight = s.weight;
        if (text.textContent !== s.text) text.textContent = s.text;
      };
      // The same studies: only what changed is placed again (all of them on a new scale), so
      // that a keystroke in a long sheet does not make and lay out every label anew.
      const key = [measureName, sheet.level, Boolean(pooled.error), lo, hi, sheet.subgroup,
                   ...subgroups.map(g => `${g.value} ${g.pooled.k}`),
                   ...studies.map(s => (s.flagged ? "\u2691 " : "") + s.name)].join("\u0001");
      let svg = area.querySelector("svg");
      if (!svg || drawn.key !== key) {
        const height = TOP + rows * ROW + 40;
        svg = svgElement("svg", {viewBox: `0 0 ${LEFT + WIDTH + RIGHT} ${height}`,
                                 width: LEFT + WIDTH + RIGHT, height, role: "img",
                                 "aria-labelledby": "plot-svg-title plot-svg-desc",
                                 "font-family": "Quorvane Sans, Arial, sans-serif",
                                 "font-size": 12, fill: "currentColor"});
        svg.appendChild(svgElement("title", {id: "plot-svg-title"},
                                   `Forest plot of ${all.length} studies (${measureName})` +
                                   (all.length > studies.length ? `, the first ${studies.length} drawn` : "")));
        svg.appendChild(svgElement("desc", {id: "plot-svg-desc"}));
        svg.appendChild(svgElement("text", {x: 4, y: 16, "font-weight": "bold"}, "Study"));
        svg.appendChild(svgElement("text", {x: LEFT + WIDTH + 10, y: 16, "font-weight": "bold"},
                                   `${ratio ? measureName.replace("ROM", "RoM") : measureName} ` +
                                   `[${sheet.level}% CI]`));
        drawn = {key, texts: [], groups: [], ticks: []};
        drawn.zero = svgElement("line", {y1: TOP - 6, y2: TOP + rows * ROW, stroke: "currentColor",
                                         "stroke-dasharray": "3 3"});
        svg.appendChild(drawn.zero);
        studies.forEach((s, i) => {
          const y = TOP + i * ROW + ROW / 2;
          const g = svgElement("g");
          g.append(svgElement("text", {x: 4, y: y + 4, ...(s.flagged ? {"font-weight": "bold"} : {})},
                              (s.flagged ? "\u2691 " : "") + s.name.slice(0, 34)),
                   svgElement("line", {y1: y, y2: y, stroke: "currentColor", "stroke-width": 1.5}),
                   svgElement("rect", {"data-y": y}),
                   svgElement("text", {x: LEFT + WIDTH + 10, y: y + 4}));
          place(g, s);
          svg.appendChild(g);
          drawn.groups.push(g);
          drawn.texts.push(s.yi + s.lb + s.ub);
        });
        const axisY = TOP + rows * ROW + 4;
        svg.appendChild(svgElement("line", {x1: LEFT, x2: LEFT + WIDTH, y1: axisY, y2: axisY,
                                            stroke: "currentColor"}));
        const axis = svgElement("g", {class: "axis"});
        for (const t of ticks) {
          axis.append(svgElement("line", {x1: x(t.at), x2: x(t.at), y1: axisY, y2: axisY + 4,
                                          stroke: "currentColor"}),
                      svgElement("text", {x: x(t.at), y: axisY + 16, "text-anchor": "middle"},
                                 shown(t.text)));
        }
        axis.appendChild(svgElement("text", {x: LEFT + WIDTH / 2, y: axisY + 32,
                                             "text-anchor": "middle"}, AXIS_TITLES[measureName]));
        svg.appendChild(axis);
        if (!pooled.error) {
          const y = TOP + (studies.length + 1) * ROW + ROW / 2;
          // The prediction interval as metafor's forest draws it: dotted, through the diamond.
          drawn.prediction = svgElement("line", {y1: y, y2: y, stroke: "currentColor",
                                                 "stroke-dasharray": "2 2"});
          drawn.diamond = svgElement("polygon");
          drawn.diamond.dataset.y = y;
          drawn.pooledText = svgElement("text", {x: LEFT + WIDTH + 10, y: y + 4, "font-weight": "bold"});
          svg.append(drawn.prediction, drawn.diamond,
                     svgElement("text", {x: 4, y: y + 4, "font-weight": "bold"},
                                "RE model (REML), a first look"),
                     drawn.pooledText);
          drawn.subgroups = subgroups.map((g, i) => {
            const gy = TOP + (studies.length + 3 + i) * ROW + ROW / 2;
            const diamond = svgElement("polygon", {"data-y": gy, class: "subgroup"});
            const text = svgElement("text", {x: LEFT + WIDTH + 10, y: gy + 4});
            svg.append(diamond, svgElement("text", {x: 4, y: gy + 4},
                                           `${nameOf(sheet.subgroup)}: ${g.value} ` +
                                           `(k = ${g.pooled.k})`.slice(0, 60)), text);
            return {diamond, text};
          });
        }
        area.replaceChildren(svg);
      } else {
        const rescaled = drawn.lo !== lo || drawn.hi !== hi;
        studies.forEach((s, i) => {
          if (!rescaled && drawn.texts[i] === s.yi + s.lb + s.ub) return;
          place(drawn.groups[i], s);
          drawn.texts[i] = s.yi + s.lb + s.ub;
        });
      }
      if (drawn.lo !== lo || drawn.hi !== hi) {
        [drawn.lo, drawn.hi] = [lo, hi];
        drawn.zero.setAttribute("x1", x(0));
        drawn.zero.setAttribute("x2", x(0));
      }
      const desc = svg.querySelector("desc");
      if (pooled.error) {
        summary.textContent = `No summary: ${pooled.error}.`;
        desc.textContent = summary.textContent;
        return;
      }
      const y = Number(drawn.diamond.dataset.y);
      drawn.diamond.setAttribute("points",
          [[pooled.ci_lb, 0], [pooled.estimate, -6], [pooled.ci_ub, 0], [pooled.estimate, 6]]
              .map(([v, dy]) => `${x(v.value)},${y + dy}`).join(" "));
      drawn.prediction.setAttribute("x1", x(pooled.pi_lb.value));
      drawn.prediction.setAttribute("x2", x(pooled.pi_ub.value));
      drawn.pooledText.textContent = shown(pooled.text);
      subgroups.forEach((g, i) => {
        const {diamond, text} = drawn.subgroups[i];
        const gy = Number(diamond.dataset.y);
        diamond.setAttribute("points",
            [[g.pooled.ci_lb, 0], [g.pooled.estimate, -5], [g.pooled.ci_ub, 0], [g.pooled.estimate, 5]]
                .map(([v, dy]) => `${x(v.value)},${gy + dy}`).join(" "));
        text.textContent = shown(g.pooled.text);
      });
      // Whether the subgroups differ: Q between their summaries, each weighted by its SE (the
      // Cochrane Handbook's and RevMan's test), with G - 1 df.
      const between = subgroups.length > 1
          ? call("quorvane_sheet_pool", JSON.stringify(
                {level: sheet.level, measure: sheet.measure, drawn: 0,
                 yi: subgroups.map(g => g.pooled.estimate.value),
                 vi: subgroups.map(g => String(Number(g.pooled.se.value) ** 2))}))
          : null;
      const bySubgroup = subgroups.length
          ? ` By ${nameOf(sheet.subgroup)}: ` + subgroups.map(g => `${g.value} ${shown(g.pooled.text)} ` +
                                                                 `(k = ${g.pooled.k})`).join("; ") + "." +
            (between && !between.error
                 ? ` Test of subgroup differences: Q = ${shown(between.q.shown)} (${between.df} df, ` +
                   `p = ${shown(between.q_p.shown)}), between the subgroups' summaries.`
                 : "")
          : "";
      const logs = `${shown(pooled.estimate.shown)}, ${sheet.level}% CI ${shown(pooled.ci_lb.shown)} ` +
                   `to ${shown(pooled.ci_ub.shown)}`;
      const shared = grouped.repeated
          ? `${grouped.effects} effects from ${grouped.studies} studies (the study column), ` +
            `${grouped.repeated} of them with several: effects of one study are not independent, ` +
            "and this first look pools them as if they were; rma.mv in the R lines below models " +
            "them. "
          : "";
      const marked = studies.filter(s => s.flagged).length;
      const text = shared + `A first look, not an analysis: the random-effects summary (REML, as ` +
          `metafor's rma(yi, vi) computes it) of ${pooled.k} ${pooled.k === 1 ? "study" : "studies"}` +
          ` is ${ratio ? `${RATIO_NAMES[measureName]} ${shown(pooled.text)} (its log ${logs})`
                       : `${measureName} ${logs}`}; prediction interval ${shown(pooled.pi_text)}` +
          `${ratio ? " (as a ratio)" : ""}; tau² = ` +
          `${shown(pooled.tau2.shown)}, I² = ${shown(pooled.i2.shown)}%, Q = ` +
          `${shown(pooled.q.shown)} (${pooled.df} df, p = ${shown(pooled.q_p.shown)}).` +
          (all.length > studies.length ? ` The plot draws the first ${studies.length}.` : "") +
          bySubgroup + (marked ? ` ⚑ marks ${marked} ${marked === 1 ? "study" : "studies"} whose ` +
                                 "checks say something: see the row." : "");
      summary.textContent = text;
      desc.textContent = text;
      // The whole numbers, for whoever checks them against R.
      for (const name of ["estimate", "se", "ci_lb", "ci_ub", "tau2", "i2", "q", "q_p"]) {
        summary.dataset[name] = pooled[name].value;
      }
      for (const name of ["q", "q_p"]) {
        if (between && !between.error) summary.dataset[`between_${name}`] = between[name].value;
        else delete summary.dataset[`between_${name}`];
      }
    }
    $("save-svg").addEventListener("click", () => {
      const svg = $("plot").querySelector("svg");
      if (!svg) return say("There is no plot yet: no study has an effect size.", true);
      const copy = svg.cloneNode(true);
      copy.setAttribute("xmlns", SVG);
      copy.setAttribute("style", "color: #000; background: #fff");
      const name = sheet.name.replace(/\.csv$/i, "") + "-forest.svg";
      download(name, "image/svg+xml", new XMLSerializer().serializeToString(copy));
      say(`Saved ${name} (your browser's downloads).` + (redrawn ? " Control characters in " +
          "labels (as PDFs paste them) are drawn as their symbols, ␁ and the like." : ""));
    });

    // --- Start -----------------------------------------------------------------------------
    const keptSheet = keeper.read();
    if (keptSheet) {
      sheet = fromKept(keptSheet.sheet);
      revision = keptSheet.revision;
      seen = keptSheet.seen;
      say(`The sheet kept in this browser: ${sheet.rows.length} studies.`);
      // Changes refused by the browser's storage: what comes back is older than what was typed.
      const behind = Number(keeper.behind());
      if (behind) {
        say(`This sheet is older than what was typed here: from ${new Date(behind).toLocaleString()} ` +
            "on, this browser refused to keep the changes (its storage was full). A file you " +
            "saved since holds them.", true);
      }
    } else {
      offer(keeper.others()[0]);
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
        sheet = fromKept(theirs);
        sheet.rows.forEach(r => (r.id = newId()));
        results = new Map();
        undo.length = 0;
        pending = [{op: "reset", sheet}];
        store();
        await computeShown("Opening the sheet");
        plot();
        say(`Opened the sheet of ${where}: ${sheet.rows.length} studies.`);
      };
      $("offer-dismiss").onclick = () => ($("offer").hidden = true);
    }
    // A long kept sheet shows its first studies at once (the first slice is computed before the
    // first wait), the rest as they are computed.
    computeShown("Computing the kept sheet").then(done => {
      if (!done || sheet.rows.length <= SLICE) return;
      plot();
      say(`The sheet kept in this browser: ${sheet.rows.length} studies.`);
    });
    if (!tbody.children.length) render();  // no studies, or none computed
    sheetView.dataset.ready = "true";
    // For the tests and the benchmark: the sheet's own functions, nothing more.
    window.quorvaneSheet = {open, count: () => sheet.rows.length};
  }
})();
