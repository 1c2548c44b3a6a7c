// Where the study sheet is kept: this browser's storage, under a key of this page's own path,
// so that copies of the page in other folders keep sheets of their own. Tabs of one page share
// the kept sheet; how a tab takes another's is state.js's merge.
import {text} from "./state.js";

const PREFIX = "quorvane.sheet:";
const LEGACY = "quorvane.studies";  // the one key every copy of the page once shared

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

// Where this page's sheet is kept, and what other copies of the page keep. Beside the sheet,
// a small "revision" says who wrote it last (a tab and its count of writes), how many studies
// it holds and when: read without the sheet, and every write changes it, so that other tabs
// are told. The sheet carries which writes of each tab it holds ("seen"): a tab whose write
// another overwrote unseen (tabs' storage is in step only within a moment) writes it again.
// Whether this page's writes are refused: a mark of a fixed length, kept always, so that
// storage too full for the sheet still takes it (the same few bytes, rewritten), and set
// before each write of the sheet, cleared once the sheet is kept.
const NOT_BEHIND = "0".repeat(13);
const markOf = time => String(time).padStart(NOT_BEHIND.length, "0");
const summary = value => {
  const [stamp = "", studies = "0", time = "0"] = (value || "").split(" ");
  return {stamp, studies: Number(studies) || 0, time: Number(time) || 0};
};
// A page's path as one spelling of its file: doubled slashes one, %-encoded letters decoded
// ("/a//b/%71uorvane.html" is "/a/b/quorvane.html"). A folder reached through a symbolic link
// is another path to the page: it cannot know, and is offered the sheet as another copy's.
export function canonical(path) {
  return path.replace(/\/{2,}/g, "/").split("/").map(part => {
    try {
      return decodeURIComponent(part);
    } catch {
      return part;
    }
  }).join("/");
}
const folderOf = path => path.slice(0, path.lastIndexOf("/") + 1);
const fileOf = path => path.slice(path.lastIndexOf("/") + 1);

export function store(pathAsUrl) {
  const path = canonical(pathAsUrl);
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
  // A sheet kept under another spelling of this path (by a version that kept the path as the
  // browser spelt it) is this page's own: moved here.
  try {
    if (get(key) === null) {
      for (let i = 0; i < localStorage.length; ++i) {
        const k = localStorage.key(i);
        if (!k.startsWith(PREFIX) || /:(revision|behind)$/.test(k) || k === key ||
            canonical(k.slice(PREFIX.length)) !== path) {
          continue;
        }
        localStorage.setItem(key, localStorage.getItem(k));
        localStorage.setItem(revisionKey, localStorage.getItem(k + ":revision") || `moved 0 ${Date.now()}`);
        for (const old of [k, k + ":revision", k + ":behind"]) localStorage.removeItem(old);
        break;
      }
    }
  } catch {
    // Storage refused: the sheet stays where it is, offered as another copy's.
  }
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
      this.markBehind(time);
      const kept = `{"time":${time},"seen":${JSON.stringify(seen)},"sheet":${text(sheet)}}`;
      localStorage.setItem(key, kept);
      const next = `${stamp} ${sheet.rows.length} ${time}`;
      localStorage.setItem(revisionKey, next);
      durablyKeep(key, {time, revision: next, kept});
      try {
        localStorage.setItem(behindKey, NOT_BEHIND);
      } catch {
        // Kept, but the mark stays: the next visit says the sheet may be older, never less.
      }
      return next;
    },
    // After a crash: the copy on disk where it is newer than what storage kept (Chromium's
    // storage may have lost its last writes), put back in storage. Whether it was.
    async recover() {
      const copy = await durableRead(key);
      if (!copy || typeof copy.kept !== "string") return false;
      let time = -1;
      try {
        time = JSON.parse(get(key) ?? "null")?.time ?? -1;
      } catch {
        // Unreadable: the copy is better.
      }
      if (!(copy.time > time)) return false;
      try {
        localStorage.setItem(key, copy.kept);
        localStorage.setItem(revisionKey, copy.revision);
        return true;
      } catch {
        return false;
      }
    },
    // Since when what was typed is not kept: the time of the first refused write, or null.
    behind() {
      const at = get(behindKey);
      return at && at !== NOT_BEHIND ? String(Number(at)) : null;
    },
    markBehind(time = Date.now()) {
      try {
        if (this.behind() === null) localStorage.setItem(behindKey, markOf(time));
      } catch {
        // Not even that fits (the mark was never written): the page says so while it is open.
      }
    },
    // Another tab kept this page's sheet, or (`changed(true)`) another page cleared storage.
    watch(changed) {
      addEventListener("storage", e => {
        if (e.key === revisionKey || e.key === null) changed(e.key === null);
      });
    },
    // Sheets of studies kept by copies of the page elsewhere (or before a move or rename):
    // {path, time, studies}, most likely this page's own first: kept in its folder (the page
    // renamed), then under its name (the folder moved), then the latest.
    others() {
      const found = [];
      try {
        for (let i = 0; i < localStorage.length; ++i) {
          const k = localStorage.key(i);
          if (!k.startsWith(PREFIX) || !k.endsWith(":revision") || k === revisionKey) continue;
          const {studies, time} = summary(localStorage.getItem(k));
          const other = k.slice(PREFIX.length, -":revision".length);
          if (studies && localStorage.getItem(PREFIX + other) !== null) {
            found.push({path: other, time, studies});
          }
        }
      } catch {
        // Storage refused: nothing to offer.
      }
      const near = o => [folderOf(o.path) === folderOf(path), fileOf(o.path) === fileOf(path)];
      return found.sort((a, b) => {
        const [x, y] = [near(a), near(b)];
        return (y[0] - x[0]) || (y[1] - x[1]) || (b.time - a.time);
      });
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

// A second copy of each kept sheet, on disk before its write completes. Chromium writes
// localStorage to disk lazily (a browser killed a few seconds after the last key loses it);
// IndexedDB's strict transactions are flushed first. One write at a time: while one is under
// way only the latest sheet waits, so a long sheet is written as often as the disk allows.
const DB = "quorvane", SHEETS = "sheets";
let database = null;
function opened() {
  database ??= new Promise(resolve => {
    try {
      const request = indexedDB.open(DB, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(SHEETS);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
    } catch {
      resolve(null);  // no IndexedDB here (a private window of some browsers): storage alone
    }
  });
  return database;
}
const waiting = new Map();  // key: the record still to write
const writing = new Set();
async function durableWrite(key) {
  if (writing.has(key)) return;
  writing.add(key);
  try {
    const db = await opened();
    while (db && waiting.has(key)) {
      const record = waiting.get(key);
      waiting.delete(key);
      await new Promise(resolve => {
        try {
          const t = db.transaction(SHEETS, "readwrite", {durability: "strict"});
          t.objectStore(SHEETS).put(record, key);
          t.oncomplete = t.onerror = t.onabort = resolve;
        } catch {
          resolve();
        }
      });
    }
  } finally {
    writing.delete(key);
    waiting.delete(key);
  }
}
const durablyKeep = (key, record) => {
  waiting.set(key, record);
  durableWrite(key);
};
function durableRead(key) {
  return opened().then(db => db && new Promise(resolve => {
    try {
      const request = db.transaction(SHEETS).objectStore(SHEETS).get(key);
      request.onsuccess = () => resolve(request.result ?? null);
      request.onerror = () => resolve(null);
    } catch {
      resolve(null);
    }
  }));
}

// Whether the copy on disk holds studies of the page at `path` (its storage lost them): looked
// for without making a database where none is.
export async function keptOnDisk(path) {
  try {
    if (!(await indexedDB.databases()).some(d => d.name === DB)) return false;
    return summary((await durableRead(PREFIX + canonical(path)))?.revision).studies > 0;
  } catch {
    return false;
  }
}

// Whether the page at `path` has studies to show when it opens: its own, or another's to
// offer.
export function anyKept(path) {
  try {
    const own = store(path);
    if (localStorage.getItem(LEGACY) !== null || summary(own.revision()).studies > 0) return true;
    return own.others().length > 0;
  } catch {
    return false;
  }
}
