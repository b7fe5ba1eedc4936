// The page offline: the first visit keeps every file of the page in a cache named after the
// build (version and files are written above by the build); later visits are served from
// that cache alone, the network only for what it lacks. A new build installs a new cache
// beside the old one and takes over once no page of the old build is open, or when a page
// asks it to (its "Reload"), then deletes the old cache: a page never mixes the files of
// two builds.
const cachename = "beta-reduction-" + version;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cachename).then((cache) =>
    cache.addAll(files.map((file) => new Request(file, { cache: "reload" })))));
});

// The page's "Reload" on its line about a new version: this worker takes over at once.
self.addEventListener("message", (event) => {
  if (event.data === "takeover") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("beta-reduction-") && name !== cachename) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith((async () => {
    const cache = await caches.open(cachename);
    return (await cache.match(event.request, { ignoreSearch: true })) ?? fetch(event.request);
  })());
});
