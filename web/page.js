// The Quorvane window as a web page: the controls come from the layout inlined in the page (made
// from the same control and wiring tables as the desktop window), and every click runs the
// core's calculation in WebAssembly. No arithmetic here: this file only places, wires and shows.
"use strict";

(async () => {
  // The core (64 KB) is compiled at once, on the main thread: the window then works before the
  // browser reads on through the rest of the page (the study sheet's parts), rather than after.
  const coreLoading = QuorvaneCore({
    instantiateWasm(imports, receive) {
      const instance = new WebAssembly.Instance(new WebAssembly.Module(QUORVANE_WASM()), imports);
      receive(instance);
      return instance.exports;
    },
  });

  // The decimal separator of the browser's language, as the desktop window takes the locale's.
  // Asked of Intl when first needed: its first use costs a browser tens of milliseconds, which
  // the page spends after it is ready, not before.
  let separatorOfLanguage;
  const separator = () => separatorOfLanguage ??=
      new Intl.NumberFormat(navigator.language).formatToParts(1.5).find(p => p.type === "decimal")
          ?.value || ".";

  // The layout, inlined when the page was built (its look is the style sheet's custom properties).
  const layout = JSON.parse(document.getElementById("layout").textContent);
  const look = layout.look;
  const BASE_WIDTH = Math.round(layout.width / look.twipsPerPixel);
  const BASE_HEIGHT = Math.round(layout.height / look.twipsPerPixel);
  const core = await coreLoading;
  const click = core.cwrap("quorvane_click", "string", ["number", "string", "string"]);
  const form = document.getElementById("Form1");
  const status = document.getElementById("status");
  document.title = layout.caption;

  const controls = new Map();  // name -> {spec, element}
  const focusOrder = layout.controls.filter(c => c.tab >= 0).sort((a, b) => a.tab - b.tab);
  const others = layout.controls.filter(c => c.tab < 0);
  // Made in focus order, so that Tab follows the table's reading order without tabindex values.
  for (const c of [...focusOrder, ...others]) {
    let element;
    if (c.kind === "box") {
      element = document.createElement("input");
      element.type = "text";
      element.value = c.caption;
      element.spellcheck = false;
      element.autocomplete = "off";
      element.setAttribute("aria-label", c.accessible);
      // A phone's decimal keypad, but for the means, which may be negative (it has no minus).
      element.inputMode = c.accessible.startsWith("mean") ? "text" : "decimal";
    } else if (c.kind === "button") {
      element = document.createElement("button");
      element.type = "button";
      element.textContent = c.caption;
      // Named by what it shows, as a speaking user calls it; what it does described beside.
      element.setAttribute("aria-description", c.accessible);
    } else if (c.kind === "picture") {
      element = document.createElement("canvas");
      element.width = look.pictureWidth;
      element.height = look.pictureHeight;
      element.setAttribute("role", "img");
      element.setAttribute("aria-label", c.accessible);  // its values follow with the drawing
    } else if (c.accessible) {  // an output: its text is the result, announced when it changes
      element = document.createElement("output");
      element.setAttribute("aria-description", c.accessible);
      // Announced with its name ("d = 1") by the page's own live region, not as a bare number.
      element.setAttribute("aria-live", "off");
    } else {
      element = document.createElement("div");
      element.textContent = c.caption;
    }
    element.id = c.name;
    element.className = c.kind + (c.accessible && c.kind === "label" ? " result" : "");
    if (c.back && (c.kind === "label" || c.kind === "box")) element.style.background = c.back;
    form.appendChild(element);
    controls.set(c.name, {spec: c, element});
  }

  function criticalValueLines() {
    const local = t => t.replace(".", separator());
    return layout.criticalValues.map(([p, v]) => local(p) + " = " + local(v));
  }

  // The picture: five lines of large bold type on the window's orange, stretched to its box.
  function drawPicture() {
    const canvas = controls.get("Image1").element;
    const g = canvas.getContext("2d");
    g.fillStyle = look.orange;
    g.fillRect(0, 0, canvas.width, canvas.height);
    g.fillStyle = look.text;
    g.textBaseline = "middle";
    const lines = criticalValueLines();
    canvas.setAttribute("aria-label", canvas.getAttribute("aria-label") + ": " + lines.join("; "));
    const lineHeight = Math.floor(canvas.height / lines.length);
    let size = look.pictureLinePixels;
    g.font = `bold ${size}px 'Quorvane Sans'`;
    const margin = look.pictureMargin;
    while (size > 10 && Math.max(...lines.map(l => g.measureText(l).width)) > canvas.width - margin) {
      g.font = `bold ${--size}px 'Quorvane Sans'`;
    }
    lines.forEach((line, i) => g.fillText(line, margin, i * lineHeight + lineHeight / 2));
  }

  // A button caption wider than its button breaks at its blanks, runs of blanks kept inside a
  // line, as the desktop window breaks it.
  const measure = document.createElement("canvas").getContext("2d");
  function wrappedCaption(caption, font, width) {
    measure.font = font;
    if (measure.measureText(caption).width <= width) return caption;
    const lines = [];
    let line = "";
    for (const piece of caption.match(/ *[^ ]+/g) || []) {
      if (line && measure.measureText(line + piece).width > width) {
        lines.push(line);
        line = piece.trim();
      } else {
        line += line ? piece : piece.trim();
      }
    }
    lines.push(line);
    return lines.join("\n");
  }

  // A text that does not fit its box at the layout's size is shown smaller rather than cut; a
  // result that would become illegible on one line wraps anywhere instead, as in the window.
  function fit(element, nominal, result) {
    const overflows = () =>
        element.scrollWidth > element.clientWidth + 0.5 ||
        element.scrollHeight > element.clientHeight + 0.5;
    const shrink = floor => {
      let size = nominal;
      element.style.fontSize = size + "px";
      while (overflows() && size > floor) element.style.fontSize = (size *= 0.96) + "px";
      return size;
    };
    if (!result) return shrink(nominal * 0.1);
    element.classList.remove("wrapped");
    const legible = nominal * look.legibleShare;
    if (shrink(legible) >= legible && !overflows()) return;
    element.classList.add("wrapped");
    shrink(nominal * 0.1);
  }

  let zoom = 1;
  let printing = false;  // a printout fits the page's width: A4 and Letter both take 680 pixels
  // Points at 96 dots per inch, at the zoom; the caveat uses the old default size.
  const nominalSize = c => (c.points > 0 ? c.points : look.defaultPoints) * 96 / 72 * zoom;
  let fitting = false;  // until the faces have arrived, measuring would measure a stand-in
  function layOut() {
    // Never below the layout's own size, as the desktop window: a phone scrolls (or pinches).
    zoom = printing ? 680 / BASE_WIDTH
                    : Math.max(1, Math.min(innerWidth / BASE_WIDTH,
                                           (innerHeight - look.viewSwitchPixels) / BASE_HEIGHT));
    form.style.width = BASE_WIDTH * zoom + "px";
    form.style.height = BASE_HEIGHT * zoom + "px";
    for (const {spec: c, element} of controls.values()) {
      const px = twips => Math.round(twips * zoom / look.twipsPerPixel);
      Object.assign(element.style, {
        left: px(c.left) + "px", top: px(c.top) + "px",
        width: px(c.width) + "px", height: px(c.height) + "px"});
      if (c.kind === "picture") continue;
      const nominal = nominalSize(c);
      element.style.fontWeight = c.bold ? "bold" : "normal";
      element.style.fontSize = nominal + "px";
      if (c.kind === "button" && fitting) {
        const font = `bold ${nominal}px 'Quorvane Sans'`;
        element.textContent = wrappedCaption(c.caption, font, px(c.width) - 12 * zoom);
      }
      if (c.kind === "label" && fitting) fit(element, nominal, Boolean(c.accessible));
    }
  }

  function show(name, text) {
    const {spec, element} = controls.get(name);
    element.value = text ?? "";  // no d (more than one df): the old d must not stay beside r
    if (fitting) fit(element, nominalSize(spec), true);
  }
  // What a click gave, as a screen reader says it: "d = 1, r = 0.4472".
  const announce = document.getElementById("announce");
  function announceResults(outputs) {
    const said = outputs.filter(([, text]) => text != null)
        .map(([name, text]) => controls.get(name).spec.accessible.split(",")[0] + " = " + text);
    announce.textContent = said.join(", ");
  }

  const dialog = document.getElementById("error");
  function presentError(error, button) {
    document.getElementById("error-text").textContent =
        `Run-time error '${error.number}':\n\n${error.description}`;
    dialog.returnFocus = button;
    dialog.showModal();
  }
  dialog.addEventListener("close", () => dialog.returnFocus?.focus());
  document.getElementById("error-ok").addEventListener("click", () => dialog.close());

  layout.wiring.forEach((wire, index) => {
    const button = controls.get(wire.button).element;
    button.addEventListener("click", () => {
      const inputs = wire.inputs.map(name => controls.get(name).element.value).join("\u001f");
      const result = JSON.parse(click(index, inputs, separator()));
      for (const [name, text] of result.outputs) show(name, text);
      announceResults(result.outputs);
      if (result.error) presentError(result.error, button);
    });
    // Enter presses nothing, as in the window: no button is the default one.
    button.addEventListener("keydown", e => {
      if (e.key === "Enter") e.preventDefault();
    });
  });

  addEventListener("resize", layOut);
  addEventListener("beforeprint", () => {
    printing = true;
    layOut();
  });
  addEventListener("afterprint", () => {
    printing = false;
    layOut();
  });
  // The buttons work from here on; the faces, inlined, arrive a little later and the layout is
  // fitted again to them.
  const faces = Promise.all(["bold 14px 'Quorvane Sans'", "14px 'Quorvane Sans'"].map(
      font => document.fonts.load(font)));
  layOut();
  controls.get("Text1").element.focus();
  status.dataset.ready = "true";
  performance.mark("ready");
  // Calculations nobody sees, while nobody can click yet: the browser compiles the click's code
  // now rather than on the first click.
  click(0, ["1", "2", "1"].join("\u001f"), separator());  // a result
  click(0, ["", "", ""].join("\u001f"), separator());      // and an error
  await faces;
  fitting = true;
  layOut();
  drawPicture();
  status.dataset.drawn = "true";
})();
