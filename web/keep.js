// The study sheet's changes and where they are kept. A change is a small record (a cell set, a
// study inserted, moved or removed, the measure, a new sheet); the sheet applies it and keeps it
// in this browser under a key of this page's own path, so that copies of the page in other
// folders keep sheets of their own. Tabs of one page share the kept sheet: a tab whose kept
// sheet was written by another since it last looked takes that one and applies its own changes
// not yet kept on top, so no tab's studies are lost whichever writes last.
"use strict";

const QuorvaneKeep = (() => {
  const PREFIX = "quorvane.sheet:";
  const LEGACY = "quorvane.studies";  // the one key every copy of the page once shared

  // Blanks and tabs around a name, as meta trims a column's name before matching it.
  const trimmed = name => name.replace(/^[ \t]+|[ \t]+$/g, "");
  // Cells are looked up by a key of their column: the name meta matches for the columns it reads
  // (" m1i" is m1i), else the name as written, a repeated name told apart by a NUL and its count.
  function keysOf(columns, isField) {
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
  const cellsOf = object => Object.assign(Object.create(null), object);

  // Applies a change to a sheet ({columns, keys, rows: [{id, kind, cells}], measure, unsaved,
  // epoch, ...}); false where it no longer applies (a study removed meanwhile).
  function apply(sheet, change) {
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
        column(change.column, change.key);
        row.cells[change.key] = change.value;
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
        if (at(change.row.id) >= 0) return false;
        for (const [name, key] of change.columns || []) column(name, key);
        sheet.rows.splice(place(change.after), 0,
                          {id: change.row.id, kind: change.row.kind, cells: cellsOf(change.row.cells)});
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
        sheet.columns[i] = change.name;
        sheet.keys[i] = change.to;
        if (sheet.subgroup === change.key) sheet.subgroup = change.to;
        for (const row of sheet.rows) {
          if (change.key in row.cells) {
            row.cells[change.to] = row.cells[change.key];
            delete row.cells[change.key];
            changed(row);
          }
        }
        break;
      }
      case "column-remove": {
        const i = sheet.keys.indexOf(change.key);
        if (i < 0) return false;
        if (sheet.subgroup === change.key) sheet.subgroup = "";
        sheet.columns.splice(i, 1);
        sheet.keys.splice(i, 1);
        for (const row of sheet.rows) {
          if (change.key in row.cells) {
            delete row.cells[change.key];
            changed(row);
          }
        }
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
      case "reset":
        Object.assign(sheet, copy(change.sheet));
        break;
      case "saved":
        sheet.unsaved = false;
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
  function merge(kept, tab, written, pending, take) {
    const seen = {...(kept?.seen || {})};
    const missing = [...written.filter(w => w.write > (seen[tab] || 0)).flatMap(w => w.changes),
                     ...pending];
    if (missing.some(c => c.op === "reset")) return {sheet: null, seen, missing};
    const sheet = take(kept?.sheet ?? null);
    for (const c of missing) apply(sheet, c);
    return {sheet, seen, missing};
  }

  // A sheet as kept: plain data, every row's cells as written.
  const record = sheet => ({
    measure: sheet.measure, level: sheet.level, sep: sheet.sep, dec: sheet.dec, name: sheet.name,
    columns: sheet.columns, keys: sheet.keys, unsaved: sheet.unsaved, epoch: sheet.epoch,
    subgroup: sheet.subgroup ?? "",
    rows: sheet.rows.map(r => ({id: r.id, kind: r.kind, cells: r.cells})),
  });
  // A kept sheet's text, each row's from the texts of rows unchanged since the last write: a long
  // sheet is written every second while typing goes on.
  const rowTexts = new WeakMap();
  const rowText = r => {
    let text = rowTexts.get(r);
    if (text === undefined) {
      text = JSON.stringify({id: r.id, kind: r.kind, cells: r.cells});
      rowTexts.set(r, text);
    }
    return text;
  };
  // A row changed in place: its text is made again.
  const changed = row => rowTexts.delete(row);
  const text = sheet => {
    const head = JSON.stringify({...record({...sheet, rows: []})});
    return head.slice(0, -3) + "[" + sheet.rows.map(rowText).join(",") + "]}";
  };
  // No browser keeps much more than ten million characters for a page by default (Chromium and
  // Firefox about five): a sheet surely longer is refused at once, as the browser would refuse
  // it, rather than after a second of writing its text. The bound is what its text holds at the
  // least: every cell's name and value with their quotes, and each row's id and kind.
  const LONGEST = 10.5e6;
  const leastLength = sheet => {
    let n = 0;
    for (const r of sheet.rows) {
      n += 26;
      for (const k in r.cells) n += k.length + (r.cells[k] ?? "").length + 6;
    }
    return n;
  };
  const copy = sheet => JSON.parse(JSON.stringify(record(sheet)), (k, v) =>
      (k === "cells" ? cellsOf(v) : v));

  // Where this page's sheet is kept, and what other copies of the page keep. Beside the sheet,
  // a small "revision" says who wrote it last (a tab and its count of writes), how many studies
  // it holds and when: read without the sheet, and every write changes it, so that other tabs
  // are told. The sheet carries which writes of each tab it holds ("seen"): a tab whose write
  // another overwrote unseen (tabs' storage is in step only within a moment) writes it again.
  const summary = value => {
    const [stamp = "", studies = "0", time = "0"] = (value || "").split(" ");
    return {stamp, studies: Number(studies) || 0, time: Number(time) || 0};
  };
  function store(path) {
    const key = PREFIX + path;
    const revisionKey = key + ":revision";
    const behindKey = key + ":behind";
    const get = k => {
      try {
        return localStorage.getItem(k);
      } catch {
        return null;
      }
    };
    const revision = () => get(revisionKey) || "";
    return {
      key,
      revision,
      // The kept sheet, {revision, time, seen, sheet} or null; a sheet kept before pages kept
      // their own is taken over by the first page to look (and then offered to the others).
      read() {
        let text = get(key);
        if (text === null && get(LEGACY) !== null) {
          try {
            const legacy = JSON.parse(get(LEGACY));
            localStorage.setItem(key, JSON.stringify({time: Date.now(), seen: {}, sheet: legacy}));
            localStorage.setItem(revisionKey, `legacy ${legacy.rows?.length || 0} ${Date.now()}`);
            localStorage.removeItem(LEGACY);
            text = get(key);
          } catch {
            return null;
          }
        }
        try {
          const kept = JSON.parse(text || "null");
          if (!kept || !Array.isArray(kept.sheet?.rows) || !Array.isArray(kept.sheet?.columns)) {
            return null;
          }
          return {revision: revision(), time: kept.time, seen: kept.seen || {}, sheet: kept.sheet};
        } catch {
          return null;
        }
      },
      // Keeps a sheet, with the writes it holds and this write's stamp; the new revision.
      // Throws what the browser throws when it refuses.
      write(sheet, seen, stamp) {
        if (leastLength(sheet) > LONGEST) {
          throw new DOMException("the sheet is longer than a browser keeps", "QuotaExceededError");
        }
        const time = Date.now();
        localStorage.setItem(key, `{"time":${time},"seen":${JSON.stringify(seen)},"sheet":${text(sheet)}}`);
        const next = `${stamp} ${sheet.rows.length} ${time}`;
        localStorage.setItem(revisionKey, next);
        if (get(behindKey) !== null) localStorage.removeItem(behindKey);
        return next;
      },
      // Since when what was typed is not kept: the time of the first refused write.
      behind: () => get(behindKey),
      markBehind() {
        try {
          if (get(behindKey) === null) localStorage.setItem(behindKey, String(Date.now()));
        } catch {
          // Not even that fits; the page says so while it is open.
        }
      },
      // Another tab kept this page's sheet.
      watch(changed) {
        addEventListener("storage", e => {
          if (e.key === revisionKey || e.key === null) changed();
        });
      },
      // Sheets of studies kept by copies of the page elsewhere (or before a move or rename),
      // the latest first: {path, time, studies}.
      others() {
        const found = [];
        try {
          for (let i = 0; i < localStorage.length; ++i) {
            const k = localStorage.key(i);
            if (!k.startsWith(PREFIX) || !k.endsWith(":revision") || k === revisionKey) continue;
            const {studies, time} = summary(localStorage.getItem(k));
            const path = k.slice(PREFIX.length, -":revision".length);
            if (studies && localStorage.getItem(PREFIX + path) !== null) {
              found.push({path, time, studies});
            }
          }
        } catch {
          // Storage refused: nothing to offer.
        }
        return found.sort((a, b) => b.time - a.time);
      },
      // Another copy's sheet, as it is kept.
      readOther: path => {
        try {
          return JSON.parse(get(PREFIX + path)).sheet;
        } catch {
          return null;
        }
      },
    };
  }

  // Whether the page at `path` has studies to show when it opens: its own, or another's to
  // offer.
  function anyKept(path) {
    try {
      if (localStorage.getItem(LEGACY) !== null ||
          summary(localStorage.getItem(PREFIX + path + ":revision")).studies > 0) {
        return true;
      }
      return store(path).others().length > 0;
    } catch {
      return false;
    }
  }

  return {keysOf, cellsOf, apply, merge, copy, changed, store, anyKept};
})();
