// The study sheet's rules (web/sheet/state.js), on Node.js: records in, sheet out. Tabs that
// write over each other unseen, as browsers' storage allows for a moment, still end with every
// study; what a paste fills, what an Open replaces and what undo restores.
// Usage: node state_test.mjs PATH/TO/web/sheet/state.js
import {resolve} from "node:path";
import {pathToFileURL} from "node:url";

const Keep = await import(pathToFileURL(resolve(process.argv[2])).href);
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

let failed = 0, checked = 0;
function check(what, got, want) {
  ++checked;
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

// --- One tab's rules -----------------------------------------------------------------------
let serial = 0;
const newId = () => `n${++serial}`;
const applied = (sheet, records) => {
  for (const r of records) Keep.apply(sheet, r);
  return sheet;
};
const rowsOf = sheet => sheet.rows.map(r => `${r.id}:${r.kind}:` +
                                            sheet.keys.map(k => r.cells[k] ?? "").join("|"));
const nameIn = sheet => key => sheet.columns[sheet.keys.indexOf(key)] ?? key;
const asKept = (row, key, raw) => raw.trim();

// What a paste fills: rightwards from the box along the given columns, down the studies, new
// studies of the first one's kind below the last; one undo takes it all back, every cell as
// before.
const pastes = [
  {name: "a block within the studies", start: 0, columns: ["ri", "ni"],
   block: [["0.5", "20"], ["0.6", "30"]],
   want: ["A:cor:A|0.5|20", "B:cor:B|0.6|30", "C:cor:C|0.3|"], added: 0, cells: 4},
  {name: "a block running past the last study makes new ones", start: 1, columns: ["ri", "ni"],
   block: [["0.1"], ["0.2", "40"], ["0.3", "50"]],
   want: ["A:cor:A|0.3|", "B:cor:B|0.1|", "C:cor:C|0.2|40", "n1:cor:|0.3|50"], added: 1, cells: 5},
  {name: "cells beyond the last box are left out; a minus sign pasted is a hyphen-minus",
   start: 2, columns: ["ni"], block: [["\u221212", "99", "98"]],
   want: ["A:cor:A|0.3|", "B:cor:B|0.3|", "C:cor:C|0.3|-12"], added: 0, cells: 1},
];
for (const p of pastes) {
  serial = 0;
  const sheet = sheetOf(["A", "B", "C"]);
  const before = [rowsOf(sheet), sheet.columns.join()];
  const {records, undo, touched} = Keep.pasting(sheet, p.start, p.columns, p.block, newId, asKept,
                                                nameIn(sheet));
  applied(sheet, records);
  check(`paste: ${p.name}`, [rowsOf(sheet), undo.added.length, undo.cells.length, touched.length],
        [p.want, p.added, p.cells, p.block.length]);
  applied(sheet, Keep.undoing(undo));
  check(`paste: ${p.name}, undone`, [rowsOf(sheet), sheet.columns.join()], before);
}

// An undo never takes back later work: a paste whose cells were changed since, or whose new
// study was typed into (here or in another tab), stays, and says why.
{
  const name = (row, i) => row.cells.study || `study ${i + 1}`;
  const cases = [
    {name: "nothing changed since", after: [], why: ""},
    {name: "a pasted cell changed since", after: [{op: "set", id: "B", column: "ni", key: "ni", value: "99"}],
     why: "B: ni was changed since"},
    {name: "a cell the paste did not fill changed", after: [{op: "set", id: "A", column: "study", key: "study",
                                                             value: "A 2004"}], why: ""},
    {name: "its new study labelled", after: [{op: "set", id: "n1", column: "study", key: "study",
                                              value: "New"}],
     why: "New, made by the paste, was typed into since"},
    {name: "a pasted study deleted since", after: [{op: "remove", id: "B"}], why: ""},
    {name: "another sheet opened since", after: [{op: "reset", sheet: {...sheetOf(["X"]), epoch: "e1"}}],
     why: "the sheet was replaced since"},
  ];
  for (const c of cases) {
    serial = 0;
    const sheet = sheetOf(["A", "B"]);
    const {records, undo} = Keep.pasting(sheet, 0, ["ri", "ni"], [["0.5", "20"], ["0.6", "30"], ["0.7", "40"]],
                                         newId, asKept, nameIn(sheet));
    applied(sheet, [...records, ...c.after]);
    check(`undo paste: ${c.name}`, Keep.undoBlocked(sheet, undo, name), c.why);
  }
  // A delete undone while another tab opens a file: the study stays out of the opened sheet.
  const storage = kept;
  kept = {seen: {}, sheet: sheetOf(["A", "B"])};
  const [a, b] = [tab("a"), tab("b")];
  const {records, undo} = Keep.deleting(a.sheet, "A");
  records.forEach(a.change);
  a.write();
  b.catchUp();
  Keep.undoing(undo).forEach(a.change);  // pressed before the Open reached this tab
  b.change({op: "reset", sheet: {...sheetOf(["X"]), epoch: "e1"}});
  b.write();
  a.catchUp();
  a.write();
  b.catchUp();
  check("undo of a delete racing an Open in another tab: the opened sheet alone, in both",
        [labelsOf(a), labelsOf(b)], ["X", "X"]);
  kept = storage;
}

// Redo makes again what undo took back, unless what the undo restored was changed since.
{
  const name = (row, i) => row.cells.study || `study ${i + 1}`;
  const made = [
    {name: "a paste with a new study", make: sheet => Keep.pasting(sheet, 1, ["ri", "ni"],
        [["0.5", "20"], ["0.6", "30"]], newId, asKept, nameIn(sheet)), typed: {id: "B", key: "ri"}},
    {name: "a delete", make: sheet => Keep.deleting(sheet, "A"), typed: {id: "A", key: "ni"}},
  ];
  for (const m of made) {
    serial = 0;
    const sheet = sheetOf(["A", "B"]);
    const {records, undo} = m.make(sheet);
    applied(sheet, records);
    const after = rowsOf(sheet);
    applied(sheet, Keep.undoing(undo));
    check(`redo ${m.name}: allowed`, Keep.redoBlocked(sheet, undo, name), "");
    applied(sheet, Keep.redoing(undo));
    check(`redo ${m.name}: the sheet as after it`, rowsOf(sheet), after);
    applied(sheet, Keep.undoing(undo));
    applied(sheet, [{op: "set", id: m.typed.id, column: m.typed.key, key: m.typed.key, value: "7"}]);
    check(`redo ${m.name}: refused once what it restored is typed into`,
          Keep.redoBlocked(sheet, undo, name) !== "", true);
  }
}

// A column renamed or deleted in one tab while another types into it: the value goes to the
// renamed column, or with the deleted one; never a column of the old name made again.
for (const [op, columns, value] of [
    [{op: "column-rename", key: "notes", to: "remarks", name: "remarks"}, "study,ri,ni,remarks", "typed"],
    [{op: "column-remove", key: "notes"}, "study,ri,ni", undefined]]) {
  const storage = kept;
  const sheet = sheetOf(["A"]);
  applied(sheet, [{op: "column-add", name: "notes", key: "notes"}]);
  kept = {seen: {}, sheet};
  const [a, b] = [tab("a"), tab("b")];
  a.change(op);
  a.write();
  b.change({op: "set", id: "A", column: "notes", key: "notes", value: "typed"});  // before b saw it
  b.catchUp();
  a.catchUp();
  check(`typed into a column another tab ${op.op === "column-remove" ? "deleted" : "renamed"} meanwhile`,
        [a.sheet.columns.join(), b.sheet.columns.join(), a.sheet.rows[0].cells.remarks],
        [columns, columns, value]);
  kept = storage;
}

// Two columns of one name, the first deleted or renamed in one tab while another types into
// each: the second column takes the first's key, yet a value typed into the first before the
// other tab saw the change never lands in the second.
for (const [op, second, first] of [
    [{op: "column-remove", key: "notes"}, "typed second", undefined],
    [{op: "column-rename", key: "notes", to: "remarks", name: "remarks"}, "typed second", "typed first"]]) {
  const storage = kept;
  const sheet = {...sheetOf(["A"]), columns: ["study", "ri", "ni", "notes", "notes"]};
  sheet.keys = Keep.keysOf(sheet.columns, isField);
  kept = {seen: {}, sheet};
  const [a, b] = [tab("a"), tab("b")];
  a.change(op);
  a.write();
  // Typed in b before it saw the change, as its grid stamps what it types.
  for (const [key, value] of [["notes\u00001", "typed second"], ["notes", "typed first"]]) {
    b.change(Keep.stamped(b.sheet, {op: "set", id: "A", column: "notes", key, value}));
  }
  b.catchUp();
  b.write();
  a.catchUp();
  const cells = t => t.sheet.rows[0].cells;
  check(`two columns of one name, the first ${op.op === "column-remove" ? "deleted" : "renamed"} ` +
        "while another tab types into each: each value in its own column, in both tabs",
        [cells(a).notes, cells(a).remarks, Keep.table(a.sheet, a.sheet.rows, isField)],
        [second, first, Keep.table(b.sheet, b.sheet.rows, isField)]);
  kept = storage;
}

// Two columns of one name, the first deleted or renamed: the second keeps its values when the
// sheet is kept and taken again (a reload, another tab), as the tab that changed it shows them.
for (const op of [{op: "column-remove", key: "notes"},
                  {op: "column-rename", key: "notes", to: "remarks", name: "remarks"}]) {
  const sheet = {...sheetOf([]), columns: ["study", "notes", "notes"]};
  sheet.keys = Keep.keysOf(sheet.columns, isField);
  applied(sheet, [{op: "insert", row: {id: "Q", kind: "cor", cells: {study: "Q", notes: "first",
                                                                     "notes\u00001": "second"}},
                   after: null},
                  {op: "subgroup", key: "notes\u00001"}, {op: "plot-columns", keys: ["notes\u00001"]}, op]);
  const taken = Keep.fromKept(JSON.parse(Keep.text(sheet)), isField, newId, "e2");
  check(`kept and taken again after ${op.op}: the second column's values, subgroup and place in the plot`,
        [Keep.table(taken, taken.rows, isField), taken.subgroup, taken.plotColumns],
        [Keep.table(sheet, sheet.rows, isField), Keep.keysOf(taken.columns, isField).at(-1),
         [Keep.keysOf(taken.columns, isField).at(-1)]]);
  // Keyed here as there at once: a value typed into it after reaches the same column.
  check(`after ${op.op}: keyed as its name keys it`, sheet.keys, Keep.keysOf(sheet.columns, isField));
}

// What undo restores after a delete: the study where it was, with a column removed meanwhile.
{
  const sheet = sheetOf(["A", "B", "C"]);
  applied(sheet, [{op: "column-add", name: "notes", key: "notes"},
                  {op: "set", id: "B", column: "notes", key: "notes", value: "SD from the CI"}]);
  const {records, undo} = Keep.deleting(sheet, "B");
  applied(sheet, [...records, {op: "column-remove", key: "notes"}]);
  check("delete: gone", rowsOf(sheet), ["A:cor:A|0.3|", "C:cor:C|0.3|"]);
  applied(sheet, Keep.undoing(undo));
  check("delete, undone: back in its place, its column with it",
        [rowsOf(sheet), sheet.columns], [["A:cor:A|0.3||", "B:cor:B|0.3||SD from the CI",
                                          "C:cor:C|0.3||"], ["study", "ri", "ni", "notes"]]);
  check("delete: a study not there", Keep.deleting(sheet, "Z"), null);
}

// What an Open replaces, and undo across it: a file opened (here or in another tab) is a new
// sheet, and nothing of the sheet before can be undone into it.
{
  serial = 0;
  const read = {sep: "\t", dec: ",", columns: ["study", "ri", " ni ", "ri"],
                rows: [["X", "0.2", "30", "dup"], ["Y", "", "", ""]]};
  const sheet = Keep.opened(read, "review.tsv", isField, newId, "e9");
  check("open: named as a CSV file, keyed as meta reads it, every study with an id",
        [sheet.name, sheet.keys, sheet.sep, sheet.dec, sheet.epoch, rowsOf(sheet), sheet.unsaved],
        ["review.csv", ["study", "ri", "ni", "ri\u00001"], "\t", ",", "e9",
         ["n1::X|0.2|30|dup", "n2::Y|||"], false]);
  const [a, b] = [tab("a"), tab("b")];
  const {records, undo} = Keep.deleting(a.sheet, "A");
  records.forEach(a.change);
  a.undo = [undo];
  a.write();
  b.catchUp();
  b.sheet = sheet;
  b.pending = [{op: "reset", sheet}];
  b.write();
  const before = a.sheet;
  a.catchUp();
  a.undo = Keep.historyAfter(a.undo, before, a.sheet);
  check("undo across an Open in another tab: nothing left to undo, the opened sheet whole",
        [a.undo.length, labelsOf(a)], [0, "X,Y"]);
  const same = Keep.historyAfter([undo], before, {...before});
  check("undo within one sheet: kept", same.length, 1);
}

// The table meta reads: RFC 4180 quoting, numbers (only they) written with the decimal comma
// where the file takes one.
{
  const sheet = sheetOf([]);
  applied(sheet, [{op: "column-add", name: "notes", key: "notes"},
                  {op: "insert", row: {id: "Q", kind: "cor",
                                       cells: {study: "Smith; \"2004\"", ri: "0.25", ni: "40",
                                               notes: "1.5 from Fig. 2\nsee text"}}, after: null}]);
  const isNumber = k => isField(k);
  check("table: comma-separated", Keep.table(sheet, sheet.rows, isNumber),
        'study,ri,ni,notes\n"Smith; ""2004""",0.25,40,"1.5 from Fig. 2\nsee text"\n');
  check("table: semicolons with decimal commas", Keep.table(sheet, sheet.rows, isNumber, ";", ","),
        'study;ri;ni;notes\n"Smith; ""2004""";0,25;40;"1.5 from Fig. 2\nsee text"\n');
}

// Which columns are the labels, the coder's own, and an earlier run's results.
{
  const outputs = ["yi", "vi", "ci.lb"], texts = ["note"];
  const columns = {isRead: k => isField(k) || k === "reported", outputs, texts,
                   results: new Set([...outputs, ...texts])};
  const cases = [
    {names: ["study", "ri", "ni", "year"], label: "study", own: ["year"]},
    {names: ["ri", "author", "ni", "yi", "vi"], label: "author", own: []},
    // yi and vi only, note not written with all of them: a column "note" is the coder's.
    {names: ["yi", "vi", "note", "ri"], label: "note", own: []},
    {names: ["yi", "vi", "ci.lb", "note", "trial", "arm"], label: "trial", own: ["arm"]},
    {names: ["ri", "ni"], label: undefined, own: []},
  ];
  for (const c of cases) {
    const sheet = {...Keep.blank("e"), columns: c.names, keys: Keep.keysOf(c.names, isField)};
    check(`columns of ${c.names}`, [Keep.labelColumn(sheet, columns), Keep.ownColumns(sheet, columns)],
          [c.label, c.own]);
  }
}

// What Copy table hands a spreadsheet: a cell it would run as a formula marked as text, numbers
// and quoted fields' contents otherwise as they are.
for (const [name, text, want] of [
  ["formulas at a line's start and after a tab; signed numbers stay numbers",
   "study\tyi\n=HYPERLINK(\"http://x\")\t-0.52\n@SUM(A1)\t+1,5e-3\n",
   "study\tyi\n'=HYPERLINK(\"http://x\")\t-0.52\n'@SUM(A1)\t+1,5e-3\n"],
  ["a quoted field is marked inside its quotes; doubled quotes and line breaks kept",
   '"=1+1"\t"a ""b"""\n"-two\nlines"\t-x\n',
   '"\'=1+1"\t"a ""b"""\n"\'-two\nlines"\t\'-x\n'],
  ["empty, quoted-empty and a lone sign", '\t""\t-\n', '\t""\t\'-\n'],
]) {
  check(`copy for a spreadsheet: ${name}`, Keep.spreadsheetSafe(text), want);
}

console.log(`${checked - failed} of ${checked} checks passed`);
process.exit(failed ? 1 : 0);
