// The study sheet's bridge to its core in WebAssembly: the core made from the page's template,
// and every call into it, texts and bytes in, JSON out. Two cores run the same code: one on the
// page, for a keystroke's row (answered within the keystroke), and one in a worker for the long
// work (a file read or saved, a sheet computed, the checks across the studies), so that the page
// answers every key and click meanwhile.
import {unpackedBytes, unpackedText} from "./packed.js";

// The core's script and its WebAssembly, unpacked from the page's template once.
let parts = null;
function partsOfPage() {
  parts ??= (async () => {
    const [script, wasm] = await Promise.all([unpackedText("sheet-core", "sheet-core-js"),
                                              unpackedBytes("sheet-core", "sheet-wasm")]);
    return {script, wasm};
  })();
  return parts;
}

// The page's core. Its script runs as a copy of its script element (allowed by its hash like
// every script of the page).
export async function load() {
  const {script, wasm} = await partsOfPage();
  const element = document.createElement("script");
  element.textContent = script;
  document.body.appendChild(element);
  return QuorvaneSheet({wasmBinary: new Uint8Array(wasm.slice(0))});
}

// One call into a core: its text (or a file's bytes) placed in the core's heap with its length,
// never on its stack, which a file of a megabyte overflows; the answer is JSON. Self-contained:
// the worker runs this function's own text.
function callInto(core, name, inputs) {
  const encoder = new TextEncoder();
  const pointers = [];
  let answered = false;
  try {
    const args = [];
    for (const input of inputs) {
      if (typeof input === "number") {
        args.push(input);
        continue;
      }
      const bytes = typeof input === "string" ? encoder.encode(input) : input;
      const pointer = core._malloc(bytes.length + 1);
      if (!pointer) throw new RangeError("the calculations ran out of memory");
      pointers.push(pointer);
      core.HEAPU8.set(bytes, pointer);
      args.push(pointer, bytes.length);
    }
    const text = core.UTF8ToString(core["_" + name](...args));
    answered = true;
    return JSON.parse(text);
  } finally {
    // A core that failed inside is not used again: its heap is left as it is.
    if (answered) pointers.forEach(p => core._free(p));
  }
}

// Told of a failure inside a core: what the user reads.
const failure = e => `the calculation failed inside (${e.name || "Error"}: ${e.message})`;
const saidOf = why => `${why[0].toUpperCase()}${why.slice(1)}. The sheet is as it was; what you ` +
                      "type is kept, and the calculations start again.";

// A caller of the page's core (`firstCore`); `say(text, fault)` tells the user of a failure. A
// failure inside the core is said, leaves the sheet as it was, and a fresh core is made for the
// calls after it.
export function caller(firstCore, say) {
  let core = firstCore;
  return function call(name, ...inputs) {
    if (!core) return {error: "the calculations are starting again: try once more in a moment"};
    const used = core;
    try {
      return callInto(used, name, inputs);
    } catch (e) {
      core = null;
      load().then(fresh => {
        core = fresh;
        say("The calculations work again.");
      }, () => {});
      say(saidOf(failure(e)), true);
      return {error: failure(e), failed: true};
    }
  };
}

// A file the core wrote (its answer's `field`), as the page saves it: a Blob (made where the text
// is, not on the page's thread, where a Blob of tens of megabytes takes seconds) and its SHA-256
// in hex. Self-contained: the worker runs this function's own text too.
async function asFile(answer, [type, field]) {
  if (answer.error) return answer;
  const bytes = new TextEncoder().encode(answer[field]);
  const digest = crypto.subtle ? await crypto.subtle.digest("SHA-256", bytes) : null;
  return {blob: new Blob([bytes], {type}),
          sha256: digest && [...new Uint8Array(digest)].map(b => b.toString(16).padStart(2, "0")).join("")};
}

// The worker's own script, after the core's: each message a call, answered by its number.
const WORKER = `
let core = null;
onmessage = async ({data}) => {
  if (data.wasm) {
    core = await QuorvaneSheet({wasmBinary: new Uint8Array(data.wasm)});
    postMessage({ready: true});
    return;
  }
  try {
    const answer = callInto(core, data.name, data.inputs);
    postMessage({id: data.id, answer: data.type ? await asFile(answer, data.type) : answer});
  } catch (e) {
    postMessage({id: data.id, failed: {name: e.name, message: e.message}});
  }
};
`;

// The core in a worker: `call(name, ...inputs)` answers a promise of what the page's core would
// answer. Made from a blob of the core's script and the few lines above: the page's policy
// allows a worker from a blob, and none from elsewhere. Where a browser refuses the worker, the
// calls go to the page's core (`fallback`, a caller), a long work still a slice at a time.
// `cancel()` ends the work in hand: the worker is ended and made afresh, its calls answered
// {error, cancelled}.
export function worker(fallback, say) {
  let made = null;  // a promise of the worker, or null where it is refused
  let serial = 0;
  const waiting = new Map();  // call number -> its promise's resolve
  async function start() {
    const {script, wasm} = await partsOfPage();
    const source = [script, callInto.toString(), asFile.toString(), WORKER].join("\n");
    const url = URL.createObjectURL(new Blob([source], {type: "text/javascript"}));
    try {
      const w = new Worker(url);
      await new Promise((resolve, reject) => {
        w.onmessage = e => e.data.ready && resolve();
        w.onerror = e => reject(new Error(e.message || "the worker did not start"));
        w.postMessage({wasm: wasm.slice(0)});
        setTimeout(() => reject(new Error("the worker did not start")), 20000);
      });
      w.onmessage = ({data}) => {
        const resolve = waiting.get(data.id);
        waiting.delete(data.id);
        if (!data.failed) return resolve?.(data.answer);
        restart();
        const why = failure(data.failed);
        say(saidOf(why), true);
        resolve?.({error: why, failed: true});
      };
      w.onerror = () => restart();
      return w;
    } catch {
      return null;  // refused: the page's core does the work
    } finally {
      URL.revokeObjectURL(url);
    }
  }
  // Ends the worker, answering every call in hand, and makes another.
  function restart(answer = {error: "the calculations started again", failed: true}) {
    made?.then(w => w?.terminate());
    for (const resolve of waiting.values()) resolve(answer);
    waiting.clear();
    made = start();
  }
  made = start();
  async function ask(type, name, inputs) {
    const w = await made;
    if (!w) return type ? asFile(fallback(name, ...inputs), type) : fallback(name, ...inputs);
    const id = ++serial;
    return new Promise(resolve => {
      waiting.set(id, resolve);
      w.postMessage({id, name, inputs, type});
    });
  }
  return {
    call: (name, ...inputs) => ask(null, name, inputs),
    // A call whose answer's `field` is a file of `type`: {blob, sha256} (sha256 null where the
    // browser offers no SHA-256 to the page), or {error}.
    file: (type, field, name, ...inputs) => ask([type, field], name, inputs),
    cancel: () => restart({error: "cancelled", cancelled: true}),
    // Whether the long work runs off the page's thread.
    inWorker: async () => Boolean(await made),
  };
}
