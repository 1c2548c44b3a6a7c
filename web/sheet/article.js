// An article's PDF as text, page by page, read with pdf.js: inlined in the page, inert until the
// first article is read (the calculator's start does not carry it). Its two scripts run as
// copies, allowed by their hashes like every script of the page. Its worker runs on the page's
// thread: the page allows no worker from elsewhere, and an article of a few dozen pages is read
// in a moment, page by page, the page answering between pages.
import {unpackedText} from "./packed.js";

let ready = null;  // pdf.js, once loaded

const unpacked = id => unpackedText("pdf-reader", id);
// A module script run from its text; done when it has set `global` (an inline module script
// fires no load event in every browser).
async function run(source, global) {
  const script = document.createElement("script");
  script.type = "module";
  script.textContent = source;
  document.body.appendChild(script);
  for (const started = performance.now(); !globalThis[global];) {
    if (performance.now() - started > 20000) throw new Error("pdf.js did not start");
    await new Promise(resolve => setTimeout(resolve, 10));
  }
}
function load() {
  ready ??= (async () => {
    // The worker's part first: pdf.js finds it and reads on this thread.
    await run(await unpacked("pdfjs-worker"), "pdfjsWorker");
    await run(await unpacked("pdfjs-lib"), "pdfjsLib");
    return globalThis.pdfjsLib;
  })();
  ready.catch(() => (ready = null));
  return ready;
}

// A page's text as pdftotext gives it: its items in the order pdf.js reads them, a line end
// where pdf.js sees one, and a blank line where the next line stands well apart from the last
// (a paragraph's end, or the top of the next column): results are paired only within one
// paragraph.
function pageText(content) {
  let text = "";
  let lastY = null, lastHeight = 0, lineEnded = false;
  for (const item of content.items) {
    if (typeof item.str !== "string") continue;
    const y = item.transform[5];
    const height = item.height || Math.abs(item.transform[3]) || lastHeight;
    if (lineEnded && lastY !== null && item.str.trim() &&
        (lastY - y > 1.8 * Math.max(height, lastHeight) || y > lastY + height)) {
      text += "\n";
    }
    if (item.str.trim() || !lineEnded) {
      text += item.str;
      if (item.str.trim()) {
        lastY = y;
        lastHeight = height;
      }
      lineEnded = false;
    }
    if (item.hasEOL) {
      text += "\n";
      lineEnded = true;
    }
  }
  return text;
}

// The pages' texts of a PDF's bytes; `progress(page, pages)` after each page, `cancelled()`
// asked between pages. Throws an Error whose message says why a PDF cannot be read.
export async function read(bytes, progress = () => {}, cancelled = () => false) {
  const pdfjs = await load();
  const task = pdfjs.getDocument({data: bytes, isEvalSupported: false, disableFontFace: true,
                                  useSystemFonts: false, stopAtErrors: false, verbosity: 0});
  let doc;
  try {
    doc = await task.promise;
  } catch (e) {
    throw new Error(e?.name === "PasswordException"
                        ? "it is locked with a password: save an unlocked copy, or copy its text"
                        : `it is not a PDF that can be read (${e?.message || e})`);
  }
  try {
    const pages = [];
    for (let n = 1; n <= doc.numPages; ++n) {
      if (cancelled()) return null;
      const page = await doc.getPage(n);
      pages.push(pageText(await page.getTextContent()));
      page.cleanup();
      progress(n, doc.numPages);
      // pdf.js on this thread answers by promises alone: the page answers between pages.
      await new Promise(resolve => setTimeout(resolve));
    }
    return pages;
  } finally {
    task.destroy();
  }
}

// Whether bytes are a PDF's: its header within the first kilobyte, as readers allow.
export function isPdf(bytes) {
  const head = new TextDecoder("latin1").decode(bytes.subarray(0, 1024));
  return head.includes("%PDF-");
}

