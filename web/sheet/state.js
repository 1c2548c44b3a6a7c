// The study sheet as a value, and the rules that change it. A sheet is plain data ({columns,
// keys, rows: [{id, kind, cells}], measure, level, sep, dec, name, subgroup, unsaved, epoch});
// every change, typed here or made in another tab, is a small record (a cell set, a study
// inserted, moved or removed, a column added, the measure, a new sheet) applied to it by `apply`
// alone, so that keeping, the other tabs, undo and the tests all see the same changes. Nothing
// here touches the page or the browser's storage: the rules run on Node.js as they run here.

// Blanks and tabs around a name, as meta trims a column's name before matching it.
const trimmed = name => name.replace(/^[ \t]+|[ \t]+$/g, "");
// Cells are looked up by a key of their column: the name meta matches for the columns it reads
// (" m1i" is m1i), else the name as written, a repeated name told apart by a NUL and its count.
export function keysOf(columns, isField) {
  const seen = new Map();
  return columns.map(name => {
    const t = trimmed(name);
    const base = isField(t) || t === "reported" ? t : name;
    const n = seen.get(base) || 0;
    seen.set(base, n + 1);
    return n ? `${base}\u0000${n}` : base;
  });
}
// A row's cells by key, with no prototype: a column named "__proto__" is a column.
export const cellsOf = object => Object.assign(Object.create(null), object);

// The coder's columns named `name` keyed again as their names key them once one of them is
// gone or renamed ("notes", "notes\u00001" for two of one name): as every tab and a reload key
// them, so that a change typed into one reaches the same column everywhere.
function renumber(sheet, name, change) {
  const at = sheet.keys.map((k, i) => (k === name || k.startsWith(name + "\u0000") ? i : -1))
      .filter(i => i >= 0);
  const to = at.map((_, n) => (n ? `${name}\u0000${n}` : name));
  if (at.every((i, n) => sheet.keys[i] === to[n])) return;
  const from = at.map(i => sheet.keys[i]);
  at.forEach((i, n) => (sheet.keys[i] = to[n]));
  from.forEach((k, n) => k !== to[n] && logged(sheet, change, k, to[n]));
  if (from.includes(sheet.subgroup)) sheet.subgroup = to[from.indexOf(sheet.subgroup)];
  sheet.plotColumns = (sheet.plotColumns ?? []).map(k => (from.includes(k) ? to[from.indexOf(k)] : k));
  for (const row of sheet.rows) {
    const values = from.map(k => row.cells[k]);
    from.forEach(k => delete row.cells[k]);
    values.forEach((v, n) => v !== undefined && (row.cells[to[n]] = v));
    changed(row);
  }
}

// The coder's columns renamed and removed lately, in the order they were made ({id, from, to},
// `to` null for a column removed), kept with the sheet: a value another tab typed into a column
// before it saw the column renamed goes to its new name, and one typed into a column removed
// meanwhile is dropped, never a column of the old name made again. Of two columns of one name
// the second takes the first's key once the first is gone, so a value is followed through the
// changes made since it was typed (its record's `since`, stamped where it is typed), not by its
// key alone.
const LOGGED = 40;
function logged(sheet, change, from, to) {
  change.logId ??= `${Date.now().toString(36)}.${Math.random().toString(36).slice(2, 10)}`;
  const log = sheet.columnLog ?? [];
  const n = log.filter(e => e.id.startsWith(change.logId + ":")).length;
  sheet.columnLog = [...log, {id: `${change.logId}:${n}`, from, to}].slice(-LOGGED);
}
// A change typed into the sheet as it is now, stamped with the last change of its columns.
export const stamped = (sheet, change) => ({...change, since: sheet.columnLog?.at(-1)?.id ?? null});
// `key` followed through the changes after the log's entry `from` (an index; -1 for all of them):
// the key of that column now, or null for a column removed.
function followed(sheet, key, from) {
  for (const e of (sheet.columnLog ?? []).slice(from + 1)) {
    if (e.from === key) key = e.to;
    if (key === null) return null;
  }
  return key;
}
// The key a change was typed under, as the sheet keys that column now (null: removed since). A
// change stamped with a change still remembered is followed from there; any other (an undo's,
// made from keys of its time) only where its key is gone, through every change remembered.
function keyNow(sheet, change) {
  const log = sheet.columnLog ?? [];
  const since = change.since === null ? -1 : log.findIndex(e => e.id === change.since);
  if (change.since !== undefined && (since >= 0 || change.since === null)) {
    return followed(sheet, change.key, since);
  }
  return sheet.keys.includes(change.key) ? change.key : followed(sheet, change.key, -1);
}

// Applies a change to a sheet ({columns, keys, rows: [{id, kind, cells}], measure, unsaved,
// epoch, ...}); false where it no longer applies (a study removed meanwhile).
export function apply(sheet, change) {
  const at = id => sheet.rows.findIndex(r => r.id === id);
  const place = after => (after == null ? 0 : at(after) + 1 || sheet.rows.length);
  const column = (name, key) => {
    if (!sheet.keys.includes(key)) {
      sheet.columns.push(name);
      sheet.keys.push(key);
    }
  };
  switch (change.op) {
    case "set": {
      const row = sheet.rows[at(change.id)];
      if (!row) return false;
      const key = keyNow(sheet, change);
      if (key === null) return false;
      column(change.column, key);
      row.cells[key] = change.value;
      changed(row);
      break;
    }
    case "drop-extra": {  // a row's fields past the header's last column, dropped
      const row = sheet.rows[at(change.id)];
      if (!row?.extra) return false;
      delete row.extra;
      changed(row);
      break;
    }
    case "kind": {
      const row = sheet.rows[at(change.id)];
      if (!row) return false;
      row.kind = change.kind;
      changed(row);
      break;
    }
    case "insert":
      // A study brought back by an undo belongs to the sheet it was deleted from: never to one
      // another tab opened meanwhile.
      if (at(change.row.id) >= 0 || (change.epoch && change.epoch !== sheet.epoch)) return false;
      for (const [name, key] of change.columns || []) column(name, key);
      sheet.rows.splice(place(change.after), 0,
                        {id: change.row.id, kind: change.row.kind, cells: cellsOf(change.row.cells),
                         ...(change.row.extra ? {extra: change.row.extra} : {})});
      break;
    case "remove": {
      const i = at(change.id);
      if (i < 0) return false;
      sheet.rows.splice(i, 1);
      break;
    }
    case "move": {
      const i = at(change.id);
      if (i < 0) return false;
      const [row] = sheet.rows.splice(i, 1);
      sheet.rows.splice(place(change.after), 0, row);
      break;
    }
    // The coder's own columns: added, renamed (its cells keyed anew), removed, moved.
    case "column-add":
      if (sheet.keys.includes(change.key)) return false;
      column(change.name, change.key);
      break;
    case "column-rename": {
      const i = sheet.keys.indexOf(change.key);
      if (i < 0 || sheet.keys.includes(change.to)) return false;
      const was = sheet.columns[i];
      sheet.columns[i] = change.name;
      sheet.keys[i] = change.to;
      logged(sheet, change, change.key, change.to);
      if (sheet.subgroup === change.key) sheet.subgroup = change.to;
      sheet.plotColumns = (sheet.plotColumns ?? []).map(k => (k === change.key ? change.to : k));
      for (const row of sheet.rows) {
        if (change.key in row.cells) {
          row.cells[change.to] = row.cells[change.key];
          delete row.cells[change.key];
          changed(row);
        }
      }
      renumber(sheet, was, change);
      break;
    }
    case "column-remove": {
      const i = sheet.keys.indexOf(change.key);
      if (i < 0) return false;
      if (sheet.subgroup === change.key) sheet.subgroup = "";
      sheet.plotColumns = (sheet.plotColumns ?? []).filter(k => k !== change.key);
      const [was] = sheet.columns.splice(i, 1);
      sheet.keys.splice(i, 1);
      logged(sheet, change, change.key, null);
      for (const row of sheet.rows) {
        if (change.key in row.cells) {
          delete row.cells[change.key];
          changed(row);
        }
      }
      renumber(sheet, was, change);
      break;
    }
    case "column-move": {
      const i = sheet.keys.indexOf(change.key), j = i + change.by;
      if (i < 0 || j < 0 || j >= sheet.keys.length) return false;
      for (const list of [sheet.columns, sheet.keys]) list.splice(j, 0, ...list.splice(i, 1));
      break;
    }
    case "measure":
      sheet.measure = change.measure;
      break;
    case "subgroup":  // the column whose values group the studies' summaries ("": none)
      sheet.subgroup = change.key;
      break;
    case "plot-columns":  // the coder's columns written beside the labels in the plot
      sheet.plotColumns = change.keys.filter(k => sheet.keys.includes(k));
      break;
    case "reset":
      Object.assign(sheet, copy(change.sheet));
      break;
    case "saved":
      // A download's end is not reported to the page: the file was sent, perhaps never written
      // (downloads refused, a full disk). Open still asks before replacing the sheet.
      sheet.unsaved = "sent";
      return true;
    default:
      return false;
  }
  if (change.op !== "reset") sheet.unsaved = true;
  return true;
}

// The kept sheet with this tab's changes that it does not hold on top: those written since
// the last of this tab's writes it holds (another tab overwrote them unseen), then those not
// yet written. `written`: this tab's recent writes, {write, changes}; `take(kept sheet or
// null)`: the sheet this tab works on from it. The answer: {sheet, seen, missing}, missing
// being the changes to write again; sheet null where a file opened or a sheet cleared here
// replaces whatever is kept (the sheet here is then already the one to keep).
export function merge(kept, tab, written, pending, take) {
  const seen = {...(kept?.seen || {})};
  const missing = [...written.filter(w => w.write > (seen[tab] || 0)).flatMap(w => w.changes),
                   ...pending];
  if (missing.some(c => c.op === "reset")) return {sheet: null, seen, missing};
  const sheet = take(kept?.sheet ?? null);
  for (const c of missing) apply(sheet, c);
  return {sheet, seen, missing};
}

// A sheet as kept: plain data, every row's cells as written.
export const record = sheet => ({
  measure: sheet.measure, level: sheet.level, sep: sheet.sep, dec: sheet.dec, name: sheet.name,
  columns: sheet.columns, keys: sheet.keys, unsaved: sheet.unsaved, epoch: sheet.epoch,
  subgroup: sheet.subgroup ?? "", plotColumns: sheet.plotColumns ?? [],
  columnLog: sheet.columnLog ?? [],
  rows: sheet.rows.map(r => ({id: r.id, kind: r.kind, cells: r.cells, ...(r.extra ? {extra: r.extra} : {})})),
});
// A kept sheet's text, each row's from the texts of rows unchanged since the last write: a long
// sheet is written every second while typing goes on.
const rowTexts = new WeakMap();
const rowText = r => {
  let text = rowTexts.get(r);
  if (text === undefined) {
    text = JSON.stringify({id: r.id, kind: r.kind, cells: r.cells, ...(r.extra ? {extra: r.extra} : {})});
    rowTexts.set(r, text);
  }
  return text;
};
// A row changed in place: its text is made again.
export const changed = row => rowTexts.delete(row);
export const text = sheet => {
  const head = JSON.stringify({...record({...sheet, rows: []})});
  return head.slice(0, -3) + "[" + sheet.rows.map(rowText).join(",") + "]}";
};
export const copy = sheet => JSON.parse(JSON.stringify(record(sheet)), (k, v) =>
    (k === "cells" ? cellsOf(v) : v));


// A new sheet, empty; its epoch names it (a sheet opened, cleared or taken from another copy
// of the page is a new one, and undo never reaches across it).
export const blank = epoch => ({measure: "SMD", level: 95, sep: ",", dec: ".", name: "studies.csv",
                                columns: ["study"], keys: ["study"], rows: [], unsaved: false,
                                subgroup: "", plotColumns: [], epoch});

// A sheet as kept (or another copy's), as a tab holds it: cells by key, the keys worked out
// here, a study without an id given one.
export function fromKept(kept, isField, newId, epoch) {
  const columns = kept.columns.map(String);
  const keys = keysOf(columns, isField);
  // The keys as the sheet was kept with them, where they differ from those its names give now
  // (of two columns of one name, the first deleted: the second's cells are under "notes\u00001",
  // its name alone gives "notes"): each column's cells moved to its key of now, never lost.
  const was = Array.isArray(kept.keys) && kept.keys.length === keys.length ? kept.keys.map(String) : keys;
  const moved = keys.some((k, i) => k !== was[i]);
  const cellsNow = cells => {
    if (!moved) return cellsOf(cells);
    const out = cellsOf({});
    for (const k in cells) if (!was.includes(k)) out[k] = cells[k];
    was.forEach((k, i) => {
      if (k in cells) out[keys[i]] = cells[k];
    });
    return out;
  };
  const subgroup = moved && was.includes(kept.subgroup) ? keys[was.indexOf(kept.subgroup)] : kept.subgroup;
  const plotColumns = (Array.isArray(kept.plotColumns) ? kept.plotColumns.map(String) : [])
      .map(k => (moved && was.includes(k) ? keys[was.indexOf(k)] : k)).filter(k => keys.includes(k));
  const columnLog = (Array.isArray(kept.columnLog) ? kept.columnLog : []).filter(
      e => typeof e?.id === "string" && typeof e.from === "string" && (e.to === null || typeof e.to === "string"));
  return {...blank(epoch), ...kept, columns, keys, subgroup: subgroup ?? "", plotColumns, columnLog,
          unsaved: kept.unsaved ?? true,
          rows: kept.rows.map(r => ({id: r.id || newId(), kind: r.kind, cells: cellsNow(r.cells),
                                     ...(Array.isArray(r.extra) ? {extra: r.extra.map(String)} : {})}))};
}

// A file as meta read it ({sep, dec, columns, rows: [[cell, ...]]}), as a new sheet: named as a
// CSV file whatever its ending, its studies' kinds left for the core to say.
export function opened(read, name, isField, newId, epoch) {
  const keys = keysOf(read.columns, isField);
  return openedAs(read, name, keys, read.rows.map(cells => rowOf(keys, cells, newId)), epoch);
}
// The same, its studies already made (a long file's, a piece at a time as it is read).
export const openedAs = (read, name, keys, rows, epoch) =>
    ({...blank(epoch), sep: read.sep, dec: read.dec, name: name.replace(/\.(tsv|txt)$/i, ".csv"),
      columns: read.columns, keys, rows});
// One study from its cells in the columns' order.
export function rowOf(keys, cells, newId) {
  const row = {id: newId(), kind: "", cells: Object.create(null)};
  keys.forEach((k, i) => (row.cells[k] = cells[i]));
  // Fields past the header's last column: kept, and written back, as meta reads the row.
  if (cells.length > keys.length) row.extra = cells.slice(keys.length);
  return row;
}

// The columns: `columns` tells meta's ({isRead(key): read by meta, outputs, texts, results: every
// name it writes}). An earlier run's results, which meta replaces: yi and vi always, the others
// when all are there; a column of the coder's that shares a result's name is the coder's.
export function resultKeys(sheet, columns) {
  const all = [...columns.outputs, ...columns.texts].every(n => sheet.keys.includes(n));
  return new Set(all ? columns.results : ["yi", "vi"]);
}
// The studies' labels: the first column neither read nor written by meta.
export function labelColumn(sheet, columns) {
  const written = resultKeys(sheet, columns);
  return sheet.keys.find(k => !columns.isRead(k) && !written.has(k));
}
// The coder's own columns: neither read nor written by meta, nor the labels.
export function ownColumns(sheet, columns, label = labelColumn(sheet, columns)) {
  const written = resultKeys(sheet, columns);
  return sheet.keys.filter(k => k !== label && !columns.isRead(k) && !written.has(k));
}

// A number's decimal mark the other way round: kept with a full stop, shown and written with a
// comma where the language or the file takes one.
export const swap = t => t.replace(/[.,]/g, c => (c === "." ? "," : "."));

// Studies as a table for meta, written with `sep` and `dec` (numbers are kept with a full stop,
// `isNumber(key)` says which are); a field quoted as RFC 4180 quotes it.
export function table(sheet, rows, isNumber, sep = sheet.sep, dec = sheet.dec) {
  const field = t => (t.includes(sep) || /["\r\n]/.test(t) ? `"${t.replaceAll('"', '""')}"` : t);
  const numeric = sheet.keys.map(k => isNumber(k) && dec === ",");
  const lines = [sheet.columns.map(field).join(sep)];
  for (const r of rows) {
    lines.push([...sheet.keys.map((k, i) => field(numeric[i] ? swap(r.cells[k] ?? "") : r.cells[k] ?? "")),
                ...(r.extra ?? []).map(field)].join(sep));
  }
  return lines.join("\n") + "\n";
}

// --- Undo --------------------------------------------------------------------------------------
// What undoes a change is kept as it was made: a study deleted ({type: "delete", row, after}), a
// block pasted ({type: "paste", cells: [{id, key, column, before}], added: [ids]}). `undoing`
// gives the records that take it back.

// Deleting a study: the record, and what brings the study back where it was.
export function deleting(sheet, id) {
  const index = sheet.rows.findIndex(r => r.id === id);
  if (index < 0) return null;
  return {records: [{op: "remove", id}],
          undo: {type: "delete", row: sheet.rows[index], after: sheet.rows[index - 1]?.id ?? null,
                 epoch: sheet.epoch,
                 // its columns' names, for a column removed meanwhile to come back with it
                 columns: Object.fromEntries(sheet.keys.map((k, i) => [k, sheet.columns[i]]))}};
}

// A block of cells (lines of cells) pasted at study `start` from its box `columns[0]` rightwards
// along `columns` (the study's boxes from there) and down the studies, new studies of the first
// one's kind made below the last; `value(row, key, raw)` is a cell's text as kept. The records,
// and what takes the whole block back.
export function pasting(sheet, start, columns, block, newId, value, nameOf) {
  const records = [];
  const undo = {type: "paste", cells: [], added: [], inserts: [], epoch: sheet.epoch};
  const kind = sheet.rows[start].kind;
  let last = sheet.rows.at(-1)?.id;
  const touched = [];
  block.forEach((line, i) => {
    let row = sheet.rows[start + i];
    if (!row) {
      row = {id: newId(), kind, cells: Object.create(null)};
      records.push({op: "insert", row: {id: row.id, kind, cells: {}}, after: last});
      undo.inserts.push(records.at(-1));
      undo.added.push(row.id);
      last = row.id;
    }
    line.forEach((raw, j) => {
      const key = columns[j];
      if (key === undefined) return;
      const after = value(row, key, raw.replace(/^\u2212/, "-"));
      undo.cells.push({id: row.id, key, column: nameOf(key), before: row.cells[key] ?? "", after});
      records.push(stamped(sheet, {op: "set", id: row.id, column: nameOf(key), key, value: after}));
    });
    touched.push(row.id);
  });
  return {records, undo, touched};
}

// The records that take back an undo entry, in the order to apply them.
export function undoing(entry) {
  if (entry.type === "delete") {
    const columns = Object.keys(entry.row.cells).map(k => [entry.columns?.[k] ?? k, k]);
    return [{op: "insert", row: entry.row, after: entry.after, columns, epoch: entry.epoch}];
  }
  return [...entry.added.map(id => ({op: "remove", id})),
          ...[...entry.cells].reverse().filter(c => !entry.added.includes(c.id))
              .map(c => ({op: "set", id: c.id, column: c.column, key: c.key, value: c.before}))];
}

// Why an undo entry cannot be taken back now, or "": a paste whose cells were changed since, or
// whose new studies were typed into (here or in another tab), would take that later work back
// with it. `name(row, index)` names a study as the sheet shows it.
export function undoBlocked(sheet, entry, name) {
  if (entry.epoch && entry.epoch !== sheet.epoch) return "the sheet was replaced since";
  if (entry.type !== "paste") return "";
  const index = new Map(sheet.rows.map((r, i) => [r.id, i]));
  const pasted = new Set(entry.cells.map(c => `${c.id}\u0000${c.key}`));
  for (const c of entry.cells) {
    const i = index.get(c.id);
    if (i === undefined) continue;  // a study deleted since: nothing of it to take back
    if ((sheet.rows[i].cells[c.key] ?? "") !== c.after) {
      return `${name(sheet.rows[i], i)}: ${c.column} was changed since`;
    }
  }
  for (const id of entry.added) {
    const i = index.get(id);
    if (i === undefined) continue;
    const typed = Object.entries(sheet.rows[i].cells)
        .find(([k, v]) => (v ?? "") !== "" && !pasted.has(`${id}\u0000${k}`));
    if (typed) return `${name(sheet.rows[i], i)}, made by the paste, was typed into since`;
  }
  return "";
}

// The records that make an undone entry again (Redo), in the order to apply them.
export function redoing(entry) {
  if (entry.type === "delete") return [{op: "remove", id: entry.row.id}];
  return [...entry.inserts.map(r => ({...r, epoch: entry.epoch})),
          ...entry.cells.map(c => ({op: "set", id: c.id, column: c.column, key: c.key, value: c.after}))];
}
// Why an undone entry cannot be made again, or "": what the undo restored was changed since
// (a study brought back and typed into, a cell the paste had filled typed again).
export function redoBlocked(sheet, entry, name) {
  if (entry.epoch && entry.epoch !== sheet.epoch) return "the sheet was replaced since";
  const index = new Map(sheet.rows.map((r, i) => [r.id, i]));
  if (entry.type === "delete") {
    const i = index.get(entry.row.id);
    if (i === undefined) return `${name(entry.row, 0)} is gone already`;
    const now = sheet.rows[i];
    const same = Object.keys({...now.cells, ...entry.row.cells})
        .every(k => (now.cells[k] ?? "") === (entry.row.cells[k] ?? ""));
    return same ? "" : `${name(now, i)} was changed since it came back`;
  }
  for (const id of entry.added) {
    if (index.has(id)) return `${name(sheet.rows[index.get(id)], index.get(id))} is there again already`;
  }
  for (const c of entry.cells) {
    const i = index.get(c.id);
    if (i !== undefined && (sheet.rows[i].cells[c.key] ?? "") !== c.before) {
      return `${name(sheet.rows[i], i)}: ${c.column} was changed since the undo`;
    }
  }
  return "";
}

// The undo history once another sheet has come (a file opened, the sheet cleared, here or in
// another tab): nothing of the sheet before can be undone into it.
export const historyAfter = (undo, before, after) => (before.epoch === after.epoch ? undo : []);

// A table of tab-separated cells (RFC 4180 quoting) made safe to paste into a spreadsheet: a cell
// that begins with =, +, -, @ or a control character and is not a number would run there as a
// formula, so it is marked as text with a leading apostrophe, as spreadsheets mark it. Numbers
// (-0.52, +1,5e-3) stay numbers. The file saved for R keeps every cell as it is.
const NUMBER = /^[-+]?(\d+([.,]\d*)?|[.,]\d+)([eE][-+]?\d+)?$/;
export function spreadsheetSafe(text) {
  // A field from `at` to `end` (a quoted one's contents: `end` at its start, never a number).
  const risky = (at, end, quoted) => (quoted || at < end) && /^[=+\-@\t\r]/.test(text[at]) &&
                                     !NUMBER.test(text.slice(at, end));
  let out = "";
  for (let i = 0; i < text.length;) {
    // One field, from i: quoted (its quotes doubled within) or up to the next tab or line end.
    if (text[i] === '"') {
      let end = i + 1;
      while (end < text.length && !(text[end] === '"' && text[end + 1] !== '"')) {
        end += text[end] === '"' ? 2 : 1;
      }
      out += '"' + (risky(i + 1, i + 1, true) ? "'" : "") + text.slice(i + 1, end + 1);
      i = end + 1;
    } else {
      let end = i;
      while (end < text.length && text[end] !== "\t" && text[end] !== "\n") ++end;
      out += (risky(i, end) ? "'" : "") + text.slice(i, end);
      i = end;
    }
    if (i < text.length) out += text[i++];  // the tab or line end after it
  }
  return out;
}
