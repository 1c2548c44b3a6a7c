// The sheet's files: opened as meta reads them, saved, copied and audited as meta writes them,
// and the R lines that redo the summary in metafor.

import {rowOf, spreadsheetSafe} from "./state.js";

const $ = id => document.getElementById(id);

export function setUpFiles(app) {
  const {SLICE, computeShown, download, frame, kindsFromRoutes, labelColumn, mark, meta, options, say,
         table} = app;
  // Long work (a file read or written) can be stopped: Cancel is shown while it goes on, and
  // the sheet stays as it was.
  let serial = 0;
  let working = 0;  // the work Cancel stops, or 0
  const cancel = $("cancel");
  function begin() {
    working = ++serial;
    cancel.hidden = false;
    return working;
  }
  const going = mine => mine === working;
  function end(mine) {
    if (!going(mine)) return;
    working = 0;
    if (document.activeElement === cancel) $("save").focus();
    cancel.hidden = true;
  }
  cancel.addEventListener("click", () => {
    if (!working) return;
    working = 0;
    app.work.cancel();
    app.plot();  // its summary, were it cancelled with the work
    cancel.hidden = true;
    $("save").focus();
    say("Cancelled: the sheet is as it was.");
  });

  // The sheet as meta writes it, worked out off the page's thread, as a file ({blob, sha256}) or
  // as its text; null where it failed or was cancelled. Its table is the sheet as it is now: what
  // is typed meanwhile is not in it.
  async function written(sep, dec, type) {
    const settings = JSON.stringify({...options(sep, dec), file: true, results: false});
    const rows = table(app.sheet.rows, sep, dec);
    const answer = type ? await app.work.file(type, "file", "quorvane_sheet_compute", settings, rows)
                        : await app.work.call("quorvane_sheet_compute", settings, rows);
    if (answer.error) {
      if (!answer.failed && !answer.cancelled) say(answer.error, true);
      return null;
    }
    return type ? answer : answer.file;
  }

  // A long sheet takes seconds to write: the click is answered first, so that it is seen heard.
  async function answerFirst(what) {
    if (app.sheet.rows.length <= SLICE) return;
    say(`${what} ${app.sheet.rows.length.toLocaleString()} studies…`);
    await new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve)));
  }
  $("save").addEventListener("click", async () => {
    const mine = begin();
    try {
      await answerFirst("Saving");
      const edits = app.edits;
      const {name} = app.sheet;
      const file = await written(app.sheet.sep, app.sheet.dec, "text/csv");
      if (file === null || !going(mine)) return;
      download(name, file.blob);
      // Changes typed while the file was written are not in it: the sheet is not saved.
      if (edits !== app.edits) {
        return say(`Sent to your browser's downloads as ${name}, without the changes made ` +
                   "while it was written: save again to keep them in the file.");
      }
      app.change({op: "saved"});
      say(`Sent to your browser's downloads as ${name}; the page cannot see whether it was saved ` +
          "there, so opening another file still asks first.");
    } finally {
      end(mine);
    }
  });
  $("copy").addEventListener("click", async () => {
    const mine = begin();
    try {
      const text = await written("\t", mark);
      if (text === null || !going(mine)) return;
      await navigator.clipboard.writeText(spreadsheetSafe(text));
      say("The table is copied: paste it into a spreadsheet (a cell that would run there as a " +
          "formula is marked as text with an apostrophe).");
    } catch {
      say("This browser did not allow copying; save the file instead.", true);
    } finally {
      end(mine);
    }
  });

  // How every effect size was made, as quorvane-calc meta --audit writes it, for the file
  // that Save CSV writes (named with its SHA-256, so that the two can be told to belong).
  $("audit").addEventListener("click", async () => {
    const mine = begin();
    try {
      await answerFirst("Writing the audit page of");
      const rows = table(app.sheet.rows), {name} = app.sheet, settings = options();
      const file = await written(app.sheet.sep, app.sheet.dec, "text/csv");
      if (file === null || !going(mine)) return;
      const sha256 = file.sha256 ?? "not worked out: this browser offers no SHA-256 to this page";
      const answer = await app.work.file("text/html", "page", "quorvane_sheet_audit",
                                         JSON.stringify({...settings, name, sha256}), rows);
      if (answer.cancelled || !going(mine)) return;
      if (answer.error) return answer.failed || say(answer.error, true);
      download(name.replace(/\.csv$/i, "") + "-audit.html", answer.blob);
      say(`The audit page of ${name} is saved (your browser's downloads).`);
    } finally {
      end(mine);
    }
  });

  function rLines() {
    const reader = app.sheet.sep === ";" ? "read.csv2" : app.sheet.sep === "\t" ? "read.delim" : "read.csv";
    const name = app.sheet.name.replace(/["\\]/g, "\\$&");
    // The studies' labels by the column's place (R would mangle an unusual name); a ratio
    // shown as a ratio, as the plot here shows it.
    const at = app.sheet.keys.indexOf(labelColumn());
    const ratio = meta.ratios.includes(app.sheet.measure);
    const options = [...(at >= 0 ? [`slab = dat[[${at + 1}]]`] : []),
                     ...(ratio ? ["atransf = exp"] : []), "addpred = TRUE"];
    const model = app.sharedStudies().repeated
        ? "dat$es_id <- seq_len(nrow(dat))  # several effects of one study: not independent\n" +
          "res <- rma.mv(yi, vi, random = ~ 1 | study/es_id, data = dat)"
        : "res <- rma(yi, vi, data = dat)";
    const group = app.sheet.keys.includes(app.sheet.subgroup) ? app.sheet.keys.indexOf(app.sheet.subgroup) : -1;
    const bySubgroup = group >= 0
        ? `\n# each subgroup's summary, as the plot gives it (a study with no subgroup is left out)\n` +
          `g <- trimws(dat[[${group + 1}]]); grouped <- dat[!is.na(g) & g != "", ]\n` +
          `sub <- lapply(split(grouped, trimws(grouped[[${group + 1}]])), function(d) rma(yi, vi, data = d)); sub\n` +
          "# the test of subgroup differences between them: its QE, as the summary gives it\n" +
          "rma(sapply(sub, coef), sei = sapply(sub, function(m) m$se), method = \"FE\")"
        : "";
    $("r-code").textContent = `library(metafor); dat <- ${reader}("${name}")\n` +
                              `${model}; res${ratio ? "; predict(res, transf = exp)" : ""}\n` +
                              `forest(res, ${options.join(", ")})` + bySubgroup;
  }

  // --- Opening ---------------------------------------------------------------------------
  $("open").addEventListener("click", () => $("file").click());
  $("file").addEventListener("change", async () => {
    const file = $("file").files[0];
    $("file").value = "";
    if (!file) return;
    // Asked after a reload too: whether the studies were saved is kept with them.
    const sent = app.sheet.unsaved === "sent";
    if (app.sheet.unsaved && app.sheet.rows.length &&
        !confirm(sent ? `Opening a file replaces the sheet. It was sent to your browser's downloads ` +
                        `as ${app.sheet.name}, but the page cannot see whether it was saved there. Open it?`
                      : "Opening a file replaces the sheet, which has changes not saved to a file. Open it?")) {
      return;
    }
    open(file.name, new Uint8Array(await file.arrayBuffer()));
  });

  // Opens a file's bytes (or a text) as meta reads them; a file meta refuses leaves the sheet
  // as it was.
  async function open(name, bytes) {
    if (typeof bytes === "string") bytes = new TextEncoder().encode(bytes);
    const mine = begin(), latest = ++app.working;  // an earlier computation stops
    const stopped = () => !going(mine) || latest !== app.working;
    say(`Reading ${name}…`);
    await frame();
    // Read a piece at a time off the page's thread, the page saying how far it is.
    const PIECE = 1 << 18;
    const rows = [];
    let read = null, keys = null;
    let answered = performance.now();
    try {
      for (let at = 0; at === 0 || at < bytes.length; at += PIECE) {
        const last = at + PIECE >= bytes.length;
        read = await app.work.call("quorvane_sheet_read", bytes.subarray(at, at + PIECE),
                                   at === 0 ? 1 : 0, last ? 1 : 0);
        if (stopped() || read.cancelled) return;
        if (read.error) return read.failed || say(`${name} cannot be read: ${read.error}.`, true);
        // Its studies made as each piece comes: a hundred thousand at once hold the page.
        keys ??= read.columns.length ? app.keysOf(read.columns) : null;
        for (const cells of read.rows) rows.push(rowOf(keys, cells, app.newId));
        if (!last && performance.now() - answered > 50) {
          say(`Reading ${name}: ${Math.round((at + PIECE) / bytes.length * 100)}%…`);
          await frame();
          if (stopped()) return;
          answered = performance.now();
        }
      }
    } finally {
      end(mine);
    }
    const opened = app.opened(read, name, keys ?? app.keysOf(read.columns), rows);
    app.replace(opened);
    const done = await computeShown(`Opening ${name}`, kindsFromRoutes);
    if (app.sheet !== opened || !done) return;
    app.plot();
    say(`Opened ${name}: ${app.studies(app.sheet.rows.length)}.`);
  }
  return {open, rLines};
}
