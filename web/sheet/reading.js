// Read an article…: a PDF, a text file or pasted text read as quorvane-calc extract reads it;
// the results the coder keeps become studies (inserted by records).

import * as article from "./article.js";

const $ = id => document.getElementById(id);

export function setUpReading(app) {
  const {call, compute, frame, kindsFromRoutes, mark, newId, rowById, say} = app;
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
    if (!article.isPdf(bytes)) {
      showText(new TextDecoder().decode(bytes), file.name);
      return readPasted();
    }
    found.textContent = `Reading ${file.name}…`;
    let pages;
    try {
      pages = await article.read(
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
      app.change({op: "insert", row, after: app.sheet.rows.at(-1)?.id,
              columns: Object.keys(cells).map(name => [name, name])});
      rows.push(rowById(row.id));
    }
    compute(rows);
    kindsFromRoutes(rows);
    const first = app.sheet.rows.length - rows.length;
    app.makeRows(app.sheet.rows.length);
    app.renumber();
    app.rLines();
    app.plot();
    pasteDialog.close();
    showText("", "");
    pasteText.placeholder = placeholder;
    readPasted();
    say(`Added ${rows.length} ${rows.length === 1 ? "study" : "studies"} from the article: ` +
        "each reads its figures or its reported result; add the groups' sizes where it has them.");
    app.tbody.children[first]?.querySelector("input")?.focus();
  });
}
