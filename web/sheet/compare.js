// Two coders compared: a second coder's file against the sheet, as quorvane-calc meta --compare
// compares them. It reads the sheet and changes nothing in it.

const $ = id => document.getElementById(id);

export function setUpCompare(app) {
  const {download, say, shown, table} = app;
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
    if (!app.sheet.rows.length) return say("Open or type the studies to compare first.", true);
    const bytes = new Uint8Array(await file.arrayBuffer());
    // Compared off the page's thread: the sheet as it is now.
    const answer = await app.work.call("quorvane_sheet_compare",
                                       JSON.stringify({measure: app.sheet.measure, level: app.sheet.level}),
                                       table(app.sheet.rows), bytes);
    if (answer.cancelled) return;
    if (answer.error) return answer.failed || say(`${file.name}: ${answer.error}`, true);
    merged = answer.merged;
    const body = $("compare-table").tBodies[0];
    body.replaceChildren();
    // yi to the rows' four decimals (the merged file and the title keep every digit).
    const four = text => text.replace(/-?\d+\.\d{5,}(e-?\d+)?/g, v => Number(v).toFixed(4));
    for (const d of answer.differences) {
      const tr = body.insertRow();
      for (const text of [d.study, d.column, d.first, d.second, d.what]) {
        const cell = tr.insertCell();
        cell.textContent = d.column === "yi" ? shown(four(text)) : text;
        if (cell.textContent !== text) cell.title = text;
      }
    }
    $("compare-table").hidden = !answer.differences.length;
    $("compare-summary").textContent = `Against ${file.name}: ${answer.summary}.` +
        (answer.any ? "" : " The two agree.");
    $("compare-area").hidden = false;
    // The comparison is below every study: the focus goes to it, not hundreds of Tabs away.
    $("compare-title").focus();
    say(`Compared with ${file.name}: ${answer.differences.length} ` +
        `${answer.differences.length === 1 ? "difference" : "differences"} listed below.`);
  });
  $("compare-merged").addEventListener("click", () => {
    if (merged === null) return;
    const name = app.sheet.name.replace(/\.csv$/i, "") + "-merged.csv";
    download(name, merged, "text/csv");
    say(`Saved ${name}: this sheet's values, each disagreement in its last column.`);
  });
  $("compare-close").addEventListener("click", () => {
    $("compare-area").hidden = true;
    $("compare-open").focus();
  });
}
