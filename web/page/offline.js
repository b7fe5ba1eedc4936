// The service worker that keeps the page for visits without the network (serviceworker.js,
// written by the build). Not for the one-file page, which needs no server.
//
// A new build's service worker installs beside the old one and waits until no page of the
// old build is open. Meanwhile one line above the window says that a new version is ready,
// with a button that lets the new worker take over and reloads the page into it.
function offernewversion(registration) {
  let reloading = false;
  const offer = () => {
    const waiting = registration.waiting;
    if (waiting === null || navigator.serviceWorker.controller === null) return;  // first visit
    document.getElementById("updateb").onclick = () => {
      reloading = true;
      waiting.postMessage("takeover");
    };
    document.getElementById("updateline").hidden = false;
  };
  offer();
  registration.addEventListener("updatefound", () => {
    const installing = registration.installing;
    installing?.addEventListener("statechange", () => {
      if (installing.state === "installed") offer();
    });
  });
  // The first visit's worker takes the page too: only a takeover reloads it. A takeover
  // asked for by another tab leaves this page with the old build's files: the line offers
  // the reload that brings the new ones.
  const controlled = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (reloading) {
      location.reload();
    } else if (controlled) {
      document.getElementById("updateb").onclick = () => location.reload();
      document.getElementById("updateline").hidden = false;
    }
  });
}

if ("serviceWorker" in navigator && location.protocol.startsWith("http") && !globalThis.betaworkerurl)
  navigator.serviceWorker.register("serviceworker.js").then(offernewversion).catch(() => {});
