// When the engine cannot start, the page says why in a line of its own and disables the
// controls that need the engine, rather than leaving them to do nothing. A classic script,
// loaded before the page's modules: a page opened from disk loads no module at all.
"use strict";

// The controls that need the engine: the palette (the Church numeral is built by the
// engine, and no term that the palette builds can be stepped), the arrow and the red X.
const betaenginecontrols = ["lb", "ib", "kb", "sb", "yb", "thb", "ob", "nextb", "addb", "multb", "expb",
                            "chb", "che", "onestepb", "newtermb"];

// kind: "fromdisk", "nowebassembly" or "missing" (detail: what the browser said).
function betastartfailed(kind, detail) {
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", () => betastartfailed(kind, detail));
    return;
  }
  if (document.body.dataset.failed || document.body.dataset.ready) return;
  document.body.dataset.failed = "1";
  document.body.dataset.busy = "0";
  let reason;
  if (kind === "fromdisk")
    reason = "the browser does not let a page opened from disk start its engine. Open " +
             "beta-reduction.html, the whole page in one file, or serve this folder with " +
             "scripts/web.sh and open the address that it prints.";
  else if (kind === "nowebassembly")
    reason = "this browser runs no WebAssembly. Open the page in a browser that does (any " +
             "recent Firefox, Chrome, Edge or Safari), with WebAssembly allowed.";
  else
    reason = "its engine did not load" + (detail ? " (" + detail + ")" : "") + ". Check that " +
             "worker.js, betaengine.js and betaengine.wasm lie beside the page and may be " +
             "fetched, then reload the page.";
  const line = document.getElementById("startfailure");
  line.textContent = "The stepper could not start: " + reason;
  line.hidden = false;
  for (const name of betaenginecontrols) document.getElementById(name).disabled = true;
  // Without the page's modules, the entry view is set up here: no transcript, no buttons
  // before the first key.
  if (!globalThis.betapage)
    for (const name of ["tedit", "onestepb", "newtermb"]) document.getElementById(name).classList.add("hidden");
}

// The page's module script that does not load: from disk, the browser refuses it.
addEventListener("error", (event) => {
  if (event.target instanceof HTMLScriptElement && event.target.type === "module")
    betastartfailed(location.protocol === "file:" ? "fromdisk" : "missing", event.target.src);
}, true);
