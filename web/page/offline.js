// The service worker that keeps the page for visits without the network (serviceworker.js,
// written by the build). Not for the one-file page, which needs no server.
if ("serviceWorker" in navigator && location.protocol.startsWith("http") && !globalThis.betaworkerurl)
  navigator.serviceWorker.register("serviceworker.js").catch(() => {});
