// The view switch, and the study sheet started when it is first wanted: the sheet's own script
// (main.js and its modules, bundled apart from this one) is inert in the page's template until
// then, as its core is, so that the calculator's start carries neither.
import {unpackedText} from "./packed.js";
import {anyKept, keptOnDisk} from "./store.js";

const $ = id => document.getElementById(id);
const sheetView = $("sheet");
const calculatorView = $("Form1");
const views = {calculator: $("view-calculator"), studies: $("view-studies")};

// The sheet's script runs as a copy of its script element, allowed by its hash like every
// script of the page; it leaves QuorvaneStudySheet, which starts the sheet.
let ready = null;
function start() {
  ready ??= unpackedText("sheet-script", "sheet-js").then(text => {
    const script = document.createElement("script");
    script.textContent = text;
    document.body.appendChild(script);
    return QuorvaneStudySheet.start();
  });
  return ready;
}

// The view switch. The sheet is started on the first visit to it, or once the calculator has
// settled: the calculator's start never waits for it.
function show(view) {
  const studies = view === "studies";
  sheetView.hidden = !studies;
  calculatorView.hidden = studies;
  views.studies.setAttribute("aria-selected", String(studies));
  views.calculator.setAttribute("aria-selected", String(!studies));
  if (studies) start();
  dispatchEvent(new Event("resize"));
}
views.calculator.addEventListener("click", () => show("calculator"));
views.studies.addEventListener("click", () => show("studies"));
// As tabs do: the arrows (and Home, End) go to the other view and show it.
$("views").addEventListener("keydown", e => {
  const order = [views.calculator, views.studies];
  const at = order.indexOf(document.activeElement);
  const to = {ArrowLeft: at - 1, ArrowRight: at + 1, Home: 0, End: order.length - 1}[e.key];
  if (at < 0 || to === undefined || e.altKey || e.ctrlKey || e.metaKey) return;
  e.preventDefault();
  const tab = order[(to + order.length) % order.length];
  tab.focus();
  show(tab === views.studies ? "studies" : "calculator");
});
// A sheet kept from an earlier visit opens with the page: looked for once the calculator is
// ready (a browser's first look into its storage takes tens of milliseconds).
const status = $("status");
const lookForKept = (_, observer) => {
  if (status.dataset.ready !== "true") return;
  observer?.disconnect();
  // The view switch is shown once the window works (drawn earlier, it would be painted while
  // the page is still being read) and once its clicks are heard: never a click lost.
  $("views").hidden = false;
  setTimeout(async () => {
    // Opened for its studies (the desktop's Quorvane Studies), or with a sheet kept (in storage,
    // or only on disk after a crash, unless the calculator is in use by then).
    if (location.hash === "#studies" || anyKept(location.pathname)) return show("studies");
    if (await keptOnDisk(location.pathname) && document.activeElement === document.body) {
      return show("studies");
    }
    if ("requestIdleCallback" in window) requestIdleCallback(start, {timeout: 3000});
  });
};
// The calculator may be ready before this script runs (the page's parser yields meanwhile).
if (status.dataset.ready === "true") lookForKept();
else new MutationObserver(lookForKept).observe(status, {attributes: true});
