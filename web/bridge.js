// The page's one way into the game's module: every call across and every
// read of the module's memory is here, and no other file of the page touches
// Module or its memory.
'use strict';

function makeBridge() {
  // Reads a Latin-1 text the module handed out last, at ptr.
  function latin1(ptr) {
    const length = Module._VerdlowTextLength();
    let s = '';
    for (let i = 0; i < length; ++i) s += String.fromCharCode(HEAPU8[ptr + i]);
    return s;
  }
  // Asks the game about a chosen file: ask(namePtr, bytesPtr, length) hands
  // out a UTF-8 text.
  function askAboutFile(ask, fileName, bytes) {
    const name = new TextEncoder().encode(fileName + '\0');
    return withBytes(name, (namePtr) => withBytes(bytes, (p, n) => {
      const ptr = ask(namePtr, p, n);
      return new TextDecoder().decode(HEAPU8.subarray(ptr, ptr + Module._VerdlowTextLength()));
    }));
  }

  // Copies bytes into the module's memory for one call.
  function withBytes(bytes, call) {
    const ptr = Module._VerdlowAlloc(bytes.length);
    HEAPU8.set(bytes, ptr);
    try {
      return call(ptr, bytes.length);
    } finally {
      Module._VerdlowFree(ptr);
    }
  }

  let scratch = 0;  // two ints the module writes numbers into
  let mapSize = null;
  // Where the module counts the changes of its texts, and the count last
  // seen.
  let textsVersion = 0;
  let textsSeen = 0;

  let mapImage = null;
  // The map's pixels in the module's memory as an image, made again only
  // when they moved or the memory grew (which detaches the old buffer).
  function mapImageAt(ptr) {
    const data = mapImage && mapImage.data;
    if (!data || data.buffer !== HEAPU8.buffer || data.byteOffset !== ptr) {
      const w = mapSize.w;
      const h = mapSize.h;
      mapImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h);
    }
    return mapImage;
  }

  return {
    // begin runs once the module is up.
    whenReady(begin) {
      Module.onRuntimeInitialized = begin;
    },
    // The game's saves go to keep(bytes), which says whether it kept them;
    // the bytes are good during the call.
    storeWith(keep) {
      Module.storeSave = keep;
    },

    // What the page needs from the game, by name: the map's size, the
    // timers, the save's size, button codes and pointer facts, the layout
    // table with tooltips.
    names() {
      const names = JSON.parse(latin1(Module._VerdlowNames()));
      mapSize = names.map;
      scratch = Module._VerdlowAlloc(8);
      textsVersion = Module._VerdlowTextsVersion();
      return names;
    },
    // Start-up, from the stored city's bytes (null for none).
    start(saved) {
      if (saved) withBytes(saved, (p, n) => Module._VerdlowStart(p, n));
      else Module._VerdlowStart(0, 0);
    },

    drawTick: () => Module._VerdlowDrawTick(),
    monthTick: () => Module._VerdlowMonthTick(),
    // Returns the interval of the next tick.
    birdTick: () => Module._VerdlowBirdTick(),
    pointer: (fact, button, held, x, y) => Module._VerdlowPointer(fact, button, held, x, y),
    onMap: (x, y) => Module._VerdlowOnMap(x, y) === 1,
    select: (tool) => Module._VerdlowSelect(tool),
    chosen: (tool) => Module._VerdlowSelectorBorder(tool) === 1,

    // The caption and the labels whose texts changed since the last call
    // ({ caption, labels: { name: text } }, either left out when it did not
    // change), or null when none did. Most ticks change none: the module's
    // count stays, and nothing is asked for.
    changedTexts() {
      const version = HEAP32[textsVersion >> 2];
      if (version === textsSeen) return null;
      textsSeen = version;
      const ptr = Module._VerdlowTexts();
      if (Module._VerdlowTextLength() === 0) return null;
      return JSON.parse(latin1(ptr));
    },

    // Hands each run of map rows [first, end) that changed since the last
    // call to put(image, first, end). The image is the whole map over the
    // module's memory, good during the call.
    mapRows(put) {
      const ptr = Module._VerdlowScreen(scratch, scratch + 4);
      const first = HEAP32[scratch >> 2];
      const end = HEAP32[(scratch >> 2) + 1];
      if (end <= first) return;
      const rows = Module._VerdlowRowsPut();
      const image = mapImageAt(ptr);
      for (let y = first; y < end;) {
        if (!HEAPU8[rows + y]) {
          ++y;
          continue;
        }
        let run = y;
        while (run < end && HEAPU8[rows + run]) ++run;
        put(image, y, run);
        y = run;
      }
    },
    // A fixed picture by its handle in the layout table, as a copy of its
    // RGBA pixels: { pixels, w, h }, or null.
    picture(which) {
      const ptr = Module._VerdlowPicture(which, scratch, scratch + 4);
      if (!ptr) return null;
      const w = HEAP32[scratch >> 2];
      const h = HEAP32[(scratch >> 2) + 1];
      return { pixels: new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4).slice(), w, h };
    },

    // The File menu. newCity and importCity return whether the city was
    // stored.
    newCity: () => Module._VerdlowNewCity() === 1,
    // Why the chosen file is not a city, or ''.
    cityFileFault: (name, bytes) => askAboutFile(Module._VerdlowCityFileFault, name, bytes),
    // The question asked before the file replaces the city in play.
    importQuestion: (name, bytes) => askAboutFile(Module._VerdlowImportQuestion, name, bytes),
    importCity: (bytes) => withBytes(bytes, (p, n) => Module._VerdlowImport(p, n)) === 1,
    exportCity() {
      const ptr = Module._VerdlowExport(scratch);
      return HEAPU8.slice(ptr, ptr + HEAP32[scratch >> 2]);
    },
    // The close box: saves the city; false when it could not be stored.
    close: () => Module._VerdlowClose() === 1,
  };
}
