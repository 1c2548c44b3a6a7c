// The study sheet's bridge to its core in WebAssembly: the core made from the page's template,
// and every call into it, texts and bytes in, JSON out.
const $ = id => document.getElementById(id);
// Its script is run from its template when first wanted (a copy of a script element runs,
// allowed by its hash like every script of the page), and its WebAssembly, inlined
// gzip-compressed, unpacked by the browser's own gzip.
export async function load() {
  const parts = $("sheet-core").content;
  const script = document.createElement("script");
  script.textContent = parts.querySelector("script:not([type])").textContent;
  document.body.appendChild(script);
  const gzipped = QUORVANE_BYTES(parts.getElementById("sheet-wasm").textContent);
  const bytes = await new Response(new Blob([gzipped]).stream()
                                       .pipeThrough(new DecompressionStream("gzip"))).arrayBuffer();
  return QuorvaneSheet({wasmBinary: new Uint8Array(bytes)});
}

// A caller of `firstCore`'s functions; `say(text, fault)` tells the user of a failure.
export function caller(firstCore, say) {
  let core = firstCore;
  // Every call into the core: its text (or a file's bytes) placed in the core's heap with its
  // length, never on its stack, which a file of a megabyte overflows; the answer is JSON. A
  // failure inside the core is said, leaves the sheet as it was, and a fresh core is made for
  // the calls after it.
  const encoder = new TextEncoder();
  function call(name, ...inputs) {
    if (!core) return {error: "the calculations are starting again: try once more in a moment"};
    const used = core;
    const pointers = [];
    try {
      const args = [];
      for (const input of inputs) {
        if (typeof input === "number") {
          args.push(input);
          continue;
        }
        const bytes = typeof input === "string" ? encoder.encode(input) : input;
        const pointer = used._malloc(bytes.length + 1);
        if (!pointer) throw new RangeError("the calculations ran out of memory");
        pointers.push(pointer);
        used.HEAPU8.set(bytes, pointer);
        args.push(pointer, bytes.length);
      }
      return JSON.parse(used.UTF8ToString(used["_" + name](...args)));
    } catch (e) {
      core = null;
      load().then(fresh => {
        core = fresh;
        say("The calculations work again.");
      }, () => {});
      const why = `the calculation failed inside (${e.name || "Error"}: ${e.message})`;
      say(`${why[0].toUpperCase()}${why.slice(1)}. The sheet is as it was; what you type is ` +
          "kept, and the calculations start again.", true);
      return {error: why, failed: true};
    } finally {
      if (core === used) pointers.forEach(p => used._free(p));
    }
  }
  return call;
}

