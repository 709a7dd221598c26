// The service worker: after one visit it holds every file of this build, so the game starts and plays
// without a network. scripts/web_site.mjs writes in the build's version and its list of files (all but
// the page itself content-hashed, so a kept copy is never stale).
"use strict";
const VERSION = self.KS_VERSION;
const FILES = self.KS_FILES;
const CACHE = "kerbside-" + VERSION;
const PAGE = new URL("./", self.registration.scope).href;

// The files come from the browser's HTTP cache where the page has just downloaded them.
self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting()),
  );
});

// An older build's files go once this one is in charge.
self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("kerbside-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    // The page from the network when there is one (it may name a newer build), else the kept one,
    // whatever the address's query.
    event.respondWith(
      fetch(request).catch(() => caches.open(CACHE).then((cache) => cache.match(PAGE)).then((hit) => hit || Response.error())),
    );
    return;
  }
  // Hashed files never change under their name: the kept copy first.
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(request))
      .then((hit) => hit || fetch(request)),
  );
});
