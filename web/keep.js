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
        break;
      }
      case "kind": {
        const row = sheet.rows[at(change.id)];
        if (!row) return false;
        row.kind = change.kind;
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
      case "measure":
        sheet.measure = change.measure;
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

  // A sheet as kept: plain data, every row's cells as written.
  const record = sheet => ({
    measure: sheet.measure, level: sheet.level, sep: sheet.sep, dec: sheet.dec, name: sheet.name,
    columns: sheet.columns, keys: sheet.keys, unsaved: sheet.unsaved, epoch: sheet.epoch,
    rows: sheet.rows.map(r => ({id: r.id, kind: r.kind, cells: r.cells})),
  });
  const copy = sheet => JSON.parse(JSON.stringify(record(sheet)), (k, v) =>
      (k === "cells" ? cellsOf(v) : v));

  // Where this page's sheet is kept, and what other copies of the page keep.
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
    const revision = () => Number(get(revisionKey)) || 0;
    return {
      key,
      revision,
      // The kept sheet, {revision, time, sheet} or null; a sheet kept before pages kept their
      // own is taken over by the first page to look (and then offered to the others as its).
      read() {
        let text = get(key);
        if (text === null && get(LEGACY) !== null) {
          try {
            const legacy = JSON.parse(get(LEGACY));
            localStorage.setItem(key, JSON.stringify({time: Date.now(), sheet: legacy}));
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
          return {revision: revision(), time: kept.time, sheet: kept.sheet};
        } catch {
          return null;
        }
      },
      // Keeps a sheet as the next revision; throws what the browser throws when it refuses.
      write(sheet) {
        const next = revision() + 1;
        localStorage.setItem(key, JSON.stringify({time: Date.now(), sheet: record(sheet)}));
        localStorage.setItem(revisionKey, String(next));
        if (get(behindKey) !== null) localStorage.removeItem(behindKey);
        return next;
      },
      // Nothing kept; the revision still counts on, so that every tab sees the change.
      remove() {
        const next = revision() + 1;
        localStorage.removeItem(key);
        localStorage.removeItem(behindKey);
        localStorage.setItem(revisionKey, String(next));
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
      // Sheets kept by copies of the page elsewhere (or before a move or rename), the latest
      // first: {path, time, studies}.
      others() {
        const found = [];
        try {
          for (let i = 0; i < localStorage.length; ++i) {
            const k = localStorage.key(i);
            if (!k.startsWith(PREFIX) || k === key || /:(revision|behind)$/.test(k)) continue;
            const kept = JSON.parse(localStorage.getItem(k));
            const rows = kept?.sheet?.rows;
            if (Array.isArray(rows) && rows.length) {
              found.push({path: k.slice(PREFIX.length), time: kept.time, studies: rows.length});
            }
          }
        } catch {
          // Storage refused, or a value not ours: nothing to offer.
        }
        return found.sort((a, b) => (b.time || 0) - (a.time || 0));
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

  // Whether the page at `path` has a sheet to show when it opens: its own, or another's to offer.
  function anyKept(path) {
    try {
      if (localStorage.getItem(PREFIX + path) !== null || localStorage.getItem(LEGACY) !== null) {
        return true;
      }
      return store(path).others().length > 0;
    } catch {
      return false;
    }
  }

  return {keysOf, cellsOf, apply, copy, store, anyKept, trimmed};
})();
