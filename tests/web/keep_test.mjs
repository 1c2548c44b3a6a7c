// The study sheet's changes kept across tabs (web/keep.js), on Node.js: tabs that write over each
// other unseen, as browsers' storage allows for a moment, still end with every study.
// Usage: node keep_test.mjs PATH/TO/web/keep.js
import {readFileSync} from "node:fs";

const Keep = new Function(readFileSync(process.argv[2], "utf8") + "\nreturn QuorvaneKeep;")();
const isField = name => ["ri", "ni", "m1i"].includes(name);

function sheetOf(labels) {
  const columns = ["study", "ri", "ni"];
  return {measure: "SMD", level: 95, sep: ",", dec: ".", name: "s.csv", columns,
          keys: Keep.keysOf(columns, isField), unsaved: false, epoch: "e0",
          rows: labels.map(l => ({id: l, kind: "cor", cells: Keep.cellsOf({study: l, ri: "0.3"})}))};
}
const blank = () => sheetOf([]);

// The browser's storage as tabs see it: the last write wins, whoever made it.
let kept = null;
function tab(name) {
  const t = {name, sheet: Keep.copy(kept.sheet), seen: {...kept.seen}, pending: [], written: [],
             writes: 0};
  t.change = c => {
    Keep.apply(t.sheet, c);
    t.pending.push(c);
  };
  t.write = () => {
    t.writes += 1;
    t.seen = {...t.seen, [name]: t.writes};
    kept = {seen: t.seen, sheet: Keep.copy(t.sheet)};
    t.written.push({write: t.writes, changes: t.pending});
    t.pending = [];
  };
  // Told of another tab's write: takes it, with its own changes it lacks written again.
  t.catchUp = () => {
    const merged = Keep.merge(kept, name, t.written, t.pending,
                              s => (s ? Keep.copy(s) : blank()));
    t.seen = merged.seen;
    t.pending = merged.missing;
    if (merged.sheet) t.sheet = merged.sheet;
    if (t.pending.length) t.write();
  };
  return t;
}
const labelsOf = t => t.sheet.rows.map(r => r.cells.study).join();

let failed = 0;
function check(what, got, want) {
  if (JSON.stringify(got) === JSON.stringify(want)) return;
  ++failed;
  console.log(`FAIL  ${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
}

const cases = [
  {name: "a write overwritten unseen is written again, and both tabs end alike", run() {
    const [a, b] = [tab("a"), tab("b")];
    a.change({op: "set", id: "A", column: "study", key: "study", value: "A1"});
    a.write();
    // b has not seen a's write: its own overwrites it.
    b.change({op: "insert", row: {id: "D", kind: "cor", cells: {study: "D"}}, after: "C"});
    b.write();
    a.catchUp();
    b.catchUp();
    a.catchUp();
    return [labelsOf(a), labelsOf(b), kept.sheet.rows.map(r => r.cells.study).join()];
  }, want: ["A1,B,C,D", "A1,B,C,D", "A1,B,C,D"]},
  {name: "changes not yet written go on top of another tab's write", run() {
    const [a, b] = [tab("a"), tab("b")];
    b.change({op: "remove", id: "B"});
    b.write();
    a.change({op: "move", id: "A", after: "C"});
    a.change({op: "set", id: "C", column: "ri", key: "ri", value: "0.5"});
    a.catchUp();
    b.catchUp();
    return [labelsOf(a), labelsOf(b), a.sheet.rows.find(r => r.id === "C").cells.ri];
  }, want: ["C,A", "C,A", "0.5"]},
  {name: "a cleared sheet stays cleared; a change to a study no longer there is dropped", run() {
    const [a, b] = [tab("a"), tab("b")];
    a.change({op: "reset", sheet: {...blank(), epoch: "e1"}});
    a.write();
    b.change({op: "set", id: "A", column: "study", key: "study", value: "A2"});
    b.catchUp();
    b.change({op: "insert", row: {id: "F", kind: "cor", cells: {study: "F"}}, after: null});
    b.write();
    a.catchUp();
    return [labelsOf(a), labelsOf(b), b.sheet.epoch];
  }, want: ["F", "F", "e1"]},
  {name: "a file opened in one tab replaces the sheet, whatever the other wrote unseen", run() {
    const [a, b] = [tab("a"), tab("b")];
    b.change({op: "set", id: "B", column: "study", key: "study", value: "B1"});
    b.write();
    const opened = {...sheetOf(["X", "Y"]), epoch: "e2"};
    a.sheet = opened;
    a.pending = [{op: "reset", sheet: opened}];
    a.catchUp();  // told of b's write before its own
    b.catchUp();
    return [labelsOf(a), labelsOf(b)];
  }, want: ["X,Y", "X,Y"]},
  {name: "a coder's own column added, typed, renamed and moved in one tab, and typed in the " +
         "other meanwhile, ends alike in both", run() {
    const [a, b] = [tab("a"), tab("b")];
    a.change({op: "column-add", name: "year", key: "year"});
    a.change({op: "set", id: "A", column: "year", key: "year", value: "2001"});
    a.write();
    b.catchUp();
    b.change({op: "set", id: "B", column: "year", key: "year", value: "2004"});
    a.change({op: "column-rename", key: "year", name: "published", to: "published"});
    a.change({op: "column-move", key: "published", by: -2});
    a.write();
    b.write();  // unseen by b, a's rename is overwritten: taken back by the next catch-up
    a.catchUp();
    b.catchUp();
    a.catchUp();
    const cells = t => t.sheet.rows.map(r => r.cells.published ?? r.cells.year ?? "").join();
    return [a.sheet.columns, b.sheet.columns, cells(a), cells(b)];
  }, want: [["study", "published", "ri", "ni"], ["study", "published", "ri", "ni"],
            "2001,2004,", "2001,2004,"]},
  {name: "a column removed takes its cells with it", run() {
    const [a] = [tab("a")];
    a.change({op: "column-add", name: "notes", key: "notes"});
    a.change({op: "set", id: "C", column: "notes", key: "notes", value: "check SD"});
    a.change({op: "column-remove", key: "notes"});
    return [a.sheet.columns, "notes" in a.sheet.rows[2].cells];
  }, want: [["study", "ri", "ni"], false]},
  {name: "repeated, blank-padded and prototype names are columns of their own", run() {
    const keys = Keep.keysOf(["study", " ri", "note", "note", "__proto__", ""], isField);
    const cells = Keep.cellsOf({});
    for (const k of keys) cells[k] = k;
    return [keys, Object.keys(cells).length, Object.getPrototypeOf(cells)];
  }, want: [["study", "ri", "note", "note\u00001", "__proto__", ""], 6, null]},
];
for (const c of cases) {
  kept = {seen: {}, sheet: sheetOf(["A", "B", "C"])};
  check(c.name, c.run(), c.want);
}
console.log(`${cases.length - failed} of ${cases.length} cases passed`);
process.exit(failed ? 1 : 0);
