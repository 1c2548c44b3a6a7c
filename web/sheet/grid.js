// The grid: a row per study, its boxes, results and checks; adding, duplicating, moving and
// deleting studies, a block pasted, undo, and the keys that move as in a spreadsheet.

import {CAPTIONS, ROUTE_CAPTIONS, SIGNED, cellsOfLine} from "./fields.js";
import {cellsOf, deleting, pasting, redoBlocked, redoing, stamped, undoBlocked, undoing} from "./state.js";
import {RATIO_NAMES} from "./plot.js";

const $ = id => document.getElementById(id);
const sheetView = $("sheet");

export function setUpGrid(app) {
  const {FIRST, GIVEN, GIVEN_ROUTE, OUT, compute, interval, isNumber, isRead, kept, kindNamed, kindOptions,
         kinds, labelColumn, mark, meta, nameOf, newId, other, ownColumns, rowById, say, shown} = app;
  // A ratio measure's name as the rows show it ("OR"), or false: its yi is a log.
  const ratioName = measure => meta.ratios.includes(measure) && RATIO_NAMES[measure];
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
    box.value = isNumber(column) ? shown(row.cells[column]) : breaksShown(row.cells[column] ?? "");
    if (isNumber(column)) box.inputMode = SIGNED.has(column) ? "text" : "decimal";
    box.addEventListener("input", () => edit(row.id, column, box));
    return box;
  }

  // A box of one line drops a text's line breaks (a title pasted from a PDF): they are shown as
  // "↵" and kept as line breaks, never lost at the first key typed.
  function breaksShown(text) {
    return text.replace(/\r\n|\r|\n/g, "\u21b5");
  }

  // Numbers typed in the other convention, by study id and column: said in the row, not kept.
  const refusedIn = new Map();
  // A cell's text as kept: a number with a full stop, a number in the other convention refused,
  // never misread ("1,5" where numbers take a full stop is not 15 and not 1.5).
  function cellText(row, column, typed) {
    if (!isNumber(column)) return typed.replace(/\u21b5/g, "\n");
    const text = typed.trim();
    if (!refusedIn.has(row.id)) refusedIn.set(row.id, {});
    if (text.includes(other) && /\d/.test(text)) refusedIn.get(row.id)[column] = text;
    else delete refusedIn.get(row.id)[column];
    return kept(text);
  }
  function edit(id, column, box) {
    const row = rowById(id);
    if (!row) return;
    app.change(stamped(app.sheet, {op: "set", id, column: nameOf(column), key: column,
                                   value: cellText(row, column, box.value)}));
    // A row computed by a route of its own holds an earlier run's yi and vi only as results:
    // once its values change they are stale, and were the route left incomplete meta would
    // take them for an effect size given as it is. They go, as meta would replace them.
    const before = app.results.get(id);
    if (isRead(column) && !GIVEN.has(column) && before?.route && before.route !== GIVEN_ROUTE) {
      for (const key of ["yi", "vi"]) {
        if (app.sheet.keys.includes(key) && (row.cells[key] ?? "") !== "") {
          app.change(stamped(app.sheet, {op: "set", id, column: nameOf(key), key, value: ""}));
        }
      }
    }
    if (!isRead(column)) {
      if (column === labelColumn()) {
        relabel(row);
        labelWidth();
      }
      // The labels and the study column name and group the plot's effects and the R lines.
      if (column === labelColumn() || column === "study") {
        app.rLines();
        app.plot();
      }
      return;
    }
    compute([row]);
    updateRow(row);
    if (column === labelColumn()) {
      relabel(row);
      app.rLines();
    }
    app.plot();
  }

  function relabel(row, label = labelColumn(), index = app.sheet.rows.indexOf(row)) {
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
      app.change({op: "kind", id: row.id, kind: kind.value});
      tbody.replaceChild(rowElement(row, app.sheet.rows.indexOf(row)), tr);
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
    // The example is said on hover and to a screen reader, never written into empty boxes, where
    // it read as a study's data.
    reportedWrap.title = "The result as the paper prints it, e.g. t(38) = 2.10, p = .042";
    reportedWrap.appendChild(reported);
    values.appendChild(reportedWrap);
    const why = document.createElement("p");
    why.className = "why";
    why.id = `why-${row.id}`;
    values.appendChild(why);
    // A file's row with fields past the header's last column is read as meta reads it, with no
    // result; the coder drops them here once they are seen to be no data.
    if (row.extra) {
      const drop = document.createElement("button");
      drop.type = "button";
      drop.className = "drop-extra";
      drop.textContent = `Drop the file's field${row.extra.length === 1 ? "" : "s"} past the last column ` +
                         `(${row.extra.map(f => `“${f}”`).join(", ")})`;
      drop.addEventListener("click", () => {
        const now = rowById(row.id);
        if (!now?.extra) return;
        const fields = now.extra.length === 1 ? "field" : "fields";
        app.change({op: "drop-extra", id: now.id});
        compute([now]);
        const at = app.sheet.rows.indexOf(now);
        tbody.children[at]?.replaceWith(rowElement(now, at));
        tbody.children[at]?.querySelector("input")?.focus();
        say(`The ${fields} past the last column dropped: ${studyName(now, at)} is computed.`);
      });
      values.appendChild(drop);
    }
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
    const result = app.results.get(row.id) || {values: [], shown: []};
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
      // A ratio measure's yi is its log: the row shows the ratio, as the plot and the summary
      // do, named, with the log it keeps below.
      const ratio = ratioName(app.sheet.measure);
      const exp = column => shown(Math.exp(Number(result.values[OUT[column]])).toFixed(4));
      yi.append(ratio ? `${ratio} ${exp("yi")} [${exp("ci.lb")}, ${exp("ci.ub")}]` : interval(result));
      yi.title = `yi = ${shown(result.values[OUT.yi])}, vi = ${shown(result.values[OUT.vi])}`;
      const route = document.createElement("div");
      route.className = "route";
      route.textContent = `${ratio ? `yi = log ${ratio} = ${shown(result.shown[OUT.yi])}, ` : ""}` +
                          `vi = ${shown(result.shown[OUT.vi])}; from ${result.route}`;
      yi.appendChild(route);
    }
    // Why the row has no results, beside the field at fault.
    const why = tr.querySelector(".why");
    let text = result.error || "";
    const refused = Object.entries(refusedIn.get(row.id) || {});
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
    const said = app.across.get(row.id) || "";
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
  // first at once, the next when the end of those made comes near the screen. The rows
  // made are always the first ones, so that a row's place among them is its study's place.
  const more = document.createElement("div");
  more.style.height = "1px";
  more.setAttribute("aria-hidden", "true");
  tbody.after(more);
  const nearEnd = new IntersectionObserver(entries => {
    if (entries.some(e => e.isIntersecting)) makeRows();
  }, {rootMargin: "1500px"});
  // Rows are made fifty at a time (a few screens; 200 at once held the page 160 ms).
  const ROWS = 50;
  function makeRows(count = ROWS) {
    const from = tbody.children.length;
    const end = Math.min(app.sheet.rows.length, from + count);
    const part = document.createDocumentFragment();
    for (let i = from; i < end; ++i) part.appendChild(rowElement(app.sheet.rows[i], i));
    tbody.appendChild(part);
    sheetView.dataset.shown = String(end);
    // Observed afresh: still near the screen after these, it asks for more.
    nearEnd.unobserve(more);
    if (end < app.sheet.rows.length) nearEnd.observe(more);
  }

  // The results' heading names the measure (a ratio as the ratio the rows show).
  const heading = app.measureHeading = () => {
    const m = app.sheet.measure;
    $("yi-head").textContent = ratioName(m) ? `${ratioName(m)} [CI]` : `${m}: yi [CI]`;
  };
  // The labels' column as wide as the longest label needs ("Comstock & Webster, 1947" whole),
  // from its least width up to twice that.
  function labelWidth() {
    const label = labelColumn();
    let longest = 0;
    for (const r of app.sheet.rows) longest = Math.max(longest, (r.cells[label] ?? "").length);
    const ems = Math.min(22, Math.max(11, Math.ceil(longest * 0.55) + 2));
    const width = `${ems}em`;
    if (sheetView.style.getPropertyValue("--label-width") !== width) {
      sheetView.style.setProperty("--label-width", width);
    }
  }
  function render(made = ROWS) {
    $("measure").value = app.sheet.measure;
    heading();
    labelWidth();
    tbody.replaceChildren();
    makeRows(made);
    $("undo").disabled = !app.undo.length;
    if (!app.undo.length) $("undo").textContent = "Undo delete";
    app.rLines();
    app.plot();
  }

  function renumber() {
    const label = labelColumn();
    [...tbody.children].forEach((tr, i) => {
      tr.firstChild.textContent = i + 1;
      relabel(app.sheet.rows[i], label, i);
    });
  }

  // A new study is of the first kind, or of a study's kind where asked (Ctrl+Enter in it):
  // a kind carried over unasked is a kind not chosen.
  function add(focus = true, kind = kinds[0].name) {
    const id = newId();
    app.change({op: "insert", row: {id, kind, cells: {}}, after: app.sheet.rows.at(-1)?.id});
    makeRows(app.sheet.rows.length);  // down to the new study, however many are not made yet
    app.plot();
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
    app.change({op: "insert", row: copy, after: id});
    const index = app.sheet.rows.findIndex(r => r.id === copy.id);
    compute([app.sheet.rows[index]]);
    tbody.insertBefore(rowElement(app.sheet.rows[index], index), tbody.children[index]);
    renumber();
    app.plot();
    tbody.children[index].querySelector("input").focus();
    say(`Duplicated ${studyName(row, index - 1)} as study ${index + 1}.`);
  }
  function move(id, by) {
    const index = app.sheet.rows.findIndex(r => r.id === id);
    const to = index + by;
    if (to < 0 || to >= app.sheet.rows.length) {
      return say(`${studyName(app.sheet.rows[index], index)} is the ${to < 0 ? "first" : "last"} ` +
                 "study already.");
    }
    if (to >= tbody.children.length) makeRows();
    const rest = app.sheet.rows.filter(r => r.id !== id);
    app.change({op: "move", id, after: rest[to - 1]?.id});
    const tr = tbody.children[index];
    tbody.insertBefore(tr, by < 0 ? tbody.children[to] : tbody.children[to].nextSibling);
    renumber();
    app.plot();
    tr.querySelector(`[data-column="action-Move ${by < 0 ? "up" : "down"}"]`).focus();
    say(`Moved ${studyName(app.sheet.rows[to], to)} ${by < 0 ? "up" : "down"}: now study ${to + 1} ` +
        `of ${app.sheet.rows.length}.`);
  }
  const up = id => move(id, -1);
  const down = id => move(id, 1);
  function remove(id) {
    const index = app.sheet.rows.findIndex(r => r.id === id);
    const name = studyName(app.sheet.rows[index], index);
    const {records, undo: entry} = deleting(app.sheet, id);
    records.forEach(app.change);
    app.undo.push(entry);
    if (tbody.children[index]) tbody.children[index].remove();
    renumber();
    app.plot();
    $("undo").disabled = false;
    $("undo").textContent = `Undo delete (${name})`;
    say(`Deleted ${name}. Undo delete brings it back.`);
    (tbody.children[Math.min(index, tbody.children.length - 1)]?.querySelector("input") ||
     $("undo")).focus();
  }
  // Redo makes again what Undo took back, until anything else changes the sheet (here, or in
  // another tab).
  const redo = [];
  let replaying = false;
  const touched = app.touched;
  app.touched = c => {
    touched(c);
    if (!replaying && redo.length) {
      redo.length = 0;
      redoButton();
    }
  };
  function redoButton() {
    $("redo").disabled = !redo.length;
    $("redo").textContent = !redo.length ? "Redo" : redo.at(-1).type === "delete" ? "Redo delete" : "Redo paste";
  }
  const replay = records => {
    replaying = true;
    try {
      records.forEach(app.change);
    } finally {
      replaying = false;
    }
  };
  $("redo").addEventListener("click", () => {
    const entry = redo.pop();
    if (!entry) return;
    const blocked = redoBlocked(app.sheet, entry, studyName);
    if (blocked) {
      redoButton();
      return say(`The ${entry.type} cannot be made again: ${blocked}.`, true);
    }
    replay(redoing(entry));
    app.undo.push(entry);
    redoButton();
    $("undo").disabled = false;
    $("undo").textContent = entry.type === "paste" ? `Undo paste (${entry.cells.length} cells)` : "Undo delete";
    const rows = entry.type === "paste" ? [...new Set(entry.cells.map(c => rowById(c.id)).filter(Boolean))] : [];
    compute(rows);
    render(Math.max(tbody.children.length, FIRST));
    say(entry.type === "paste" ? `The paste is made again: ${entry.cells.length} cells.`
                               : `${studyName(entry.row, 0)} is deleted again.`);
  });
  $("undo").addEventListener("click", () => {
    const last = app.undo.pop();
    if (!last) return;
    const nextUndo = () => {
      $("undo").disabled = !app.undo.length;
      $("undo").textContent = app.undo.at(-1)?.type === "paste" ? "Undo paste" : "Undo delete";
    };
    // Never across later work: such a paste stays, and is no longer offered.
    const blocked = undoBlocked(app.sheet, last, studyName);
    if (blocked) {
      nextUndo();
      return say(`The ${last.type} cannot be undone: ${blocked}, and undoing it would take that ` +
                 `back too. It stays as it is.`, true);
    }
    replay(undoing(last));
    redo.push(last);
    redoButton();
    nextUndo();
    if (last.type === "paste") return pasteUndone(last);
    const index = app.sheet.rows.findIndex(r => r.id === last.row.id);
    compute([app.sheet.rows[index]]);
    if (index <= tbody.children.length) {
      tbody.insertBefore(rowElement(app.sheet.rows[index], index), tbody.children[index] || null);
    }
    renumber();
    app.plot();
    say(`${studyName(app.sheet.rows[index], index)} is back.`);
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
    const start = app.sheet.rows.findIndex(r => r.id === tr.dataset.id);
    const boxes = [...tr.querySelectorAll("input[data-column]")].map(b => b.dataset.column);
    const columns = boxes.slice(boxes.indexOf(from.dataset.column));
    const {records, undo: entry, touched: ids} =
        pasting(app.sheet, start, columns, block, newId, cellText, nameOf);
    records.forEach(app.change);
    const touched = ids.map(rowById);
    compute(touched);
    render(Math.max(tbody.children.length, start + block.length + 1));
    app.undo.push(entry);
    $("undo").disabled = false;
    $("undo").textContent = `Undo paste (${entry.cells.length} cells)`;
    say(`Pasted ${entry.cells.length} cells into ${touched.length} ` +
        `${touched.length === 1 ? "study" : "studies"}` +
        (entry.added.length ? `, ${entry.added.length} of them new` : "") + ". Undo paste takes them back.");
    tbody.querySelector(`.study[data-id="${tr.dataset.id}"] [data-column="${CSS.escape(from.dataset.column)}"]`)
        ?.focus();
  }
  // The cells as they were before the paste: as kept then, none refused.
  function pasteUndone(entry) {
    const rows = new Set();
    for (const c of entry.cells) {
      const row = rowById(c.id);
      if (!row) continue;
      delete refusedIn.get(c.id)?.[c.key];
      rows.add(row);
    }
    compute([...rows]);
    render(Math.max(tbody.children.length, FIRST));
    say(`The paste is undone: ${entry.cells.length} cells as they were` +
        (entry.added.length ? `, ${entry.added.length} new ${entry.added.length === 1 ? "study" : "studies"} gone.` : "."));
  }
  $("add").addEventListener("click", () => add());
  // The skip link goes back to the cell last left in the grid, or to the first study.
  let lastCell = null;  // [study id, column]
  tbody.addEventListener("focusin", e => {
    const id = e.target.closest?.(".study")?.dataset.id, column = e.target.dataset?.column;
    if (id && column) lastCell = [id, column];
  });
  $("skip").addEventListener("click", e => {
    e.preventDefault();
    const [id, column] = lastCell ?? [];
    const cell = id && tbody.querySelector(`.study[data-id="${CSS.escape(id)}"] ` +
                                           `[data-column="${CSS.escape(column)}"]`);
    (cell || tbody.querySelector("[data-column]") || $("add")).focus();
  });

  // --- Keyboard: Enter and the arrows move as in a spreadsheet -----------------------------
  tbody.addEventListener("keydown", e => {
    const from = e.target;
    const column = from.dataset?.column;
    if (!column) return;
    const tr = from.closest(".study");
    // Alt+Down shows a study's details, Alt+Up hides them, from any of its cells but a list,
    // whose Alt+Down opens it (its kind, or a direction, is chosen there or by a letter typed).
    if (e.altKey && (e.key === "ArrowDown" || e.key === "ArrowUp") && tr && from.tagName !== "SELECT") {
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
    // The arrows move between cells from a list too: on a list they would change its value
    // unseen (a study's kind, and with it its boxes).
    const vertical = {Enter: e.shiftKey ? -1 : 1, ArrowDown: 1, ArrowUp: -1}[e.key];
    if (vertical) {
      let next = vertical > 0 ? tr.nextElementSibling : tr.previousElementSibling;
      if (!next && vertical > 0 && tbody.children.length < app.sheet.rows.length) {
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
    } else if ((e.key === "ArrowLeft" || e.key === "ArrowRight") &&
               (from.tagName === "INPUT" || from.tagName === "SELECT")) {
      // A cell arrived at has its text selected, as a spreadsheet's: the arrow moves on at once,
      // as it does at the text's edge (and always from a list).
      const whole = from.value && from.selectionStart === 0 && from.selectionEnd === from.value.length;
      const atEdge = from.tagName === "SELECT" || whole || (e.key === "ArrowLeft"
          ? from.selectionStart === 0 && from.selectionEnd === 0
          : from.selectionStart === from.value.length);
      if (!atEdge) return;
      const cells = [...tr.querySelectorAll("[data-column]")];
      target = cells[cells.indexOf(from) + (e.key === "ArrowLeft" ? -1 : 1)];
    }
    if (!target) return;
    e.preventDefault();
    target.focus();
    if (target.select) target.select();
  });
  return {makeRows, render, renumber, studyName, tbody, updateRows};
}
