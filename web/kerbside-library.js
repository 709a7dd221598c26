// The browser build's own overrides of emscripten's library, linked with --js-library.
mergeInto(LibraryManager.library, {
  // SDL sizes the canvas's drawing buffer by this: the page caps it (Module.ksDensity, in
  // kerbside-page.js), since a phone's full density costs more than twice the pixels of density 2.
  emscripten_get_device_pixel_ratio: function () {
    if (Module["ksDensity"]) return Module["ksDensity"]();
    return (typeof devicePixelRatio == "number" && devicePixelRatio) || 1.0;
  },
});
