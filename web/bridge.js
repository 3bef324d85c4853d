// The page's one way into the game's module: every call across and every
// read of the module's memory is here, and no other room of the page imports
// the module's script or touches its memory. Texts cross as UTF-8 both ways.
// A call that hands out bytes returns where a small record of 32-bit words
// lies, whose first two say where the bytes are and how many (web/main.cpp).
//
// A deploy copies the page's files one by one, and a script with a module of
// another build calls the wrong functions. The page, this file, the module's
// script and the module each carry their build's name (web/pack.js writes it
// in), and a script or module whose name differs is never run. So the
// module's script is imported here, when this room is first evaluated, rather
// than by an import the browser would run before anything could check it.

// This build's name, as web/pack.js wrote it.
const PageBuild = 'verdlow-build:0000000000000000';

// The module's settings, and once it is up its exports and memory. Exported
// for the tests that look into the game; no room of the page imports it.
export const Module = {};

// Whether the module is of this build, and up: true once it runs, false
// when the page, the script or the module is of another build (or cut short
// as a deploy copies it).
const loaded = new Promise((settle) => {
  const buildOf = (module) => {
    const named = WebAssembly.Module.customSections(module, 'verdlow-build');
    return named.length === 1 ? new TextDecoder().decode(named[0]) : '';
  };
  const meta = document.querySelector('meta[name="verdlow-build"]');
  const pageIsOurs = meta !== null && meta.content === PageBuild;
  const moduleUrl = new URL('verdlow.wasm', import.meta.url);
  // This build's module, or null for any other.
  const fetchModule = (init) =>
    fetch(moduleUrl, Object.assign({ credentials: 'same-origin' }, init)).then((response) => {
      if (!response.ok) throw new Error(`verdlow.wasm: ${response.status} ${response.statusText}`);
      // A server that does not say application/wasm cannot stream it.
      return WebAssembly.compileStreaming(response.clone())
        .catch(() => response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes)))
        .then(
          (module) => (buildOf(module) === PageBuild ? module : null),
          () => null,
        );
    });
  // The module is fetched and compiled while its script loads, and run only
  // if it is of this build. A module of another build is fetched once more
  // past the browser's cache, which may still hold the last deploy's.
  // A failed fetch is reported where the module is run, not by a page of
  // another build that never runs it.
  const fetched = fetchModule();
  fetched.catch(() => {});
  Module.instantiateWasm = (imports, receive) => {
    fetched
      .then((module) => module || fetchModule({ cache: 'no-cache' }))
      .then((module) => {
        if (!module) return settle(false);
        return WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      });
    return {};
  };
  import('./verdlow.js').then(
    (script) => {
      if (!pageIsOurs || script.build !== PageBuild) return settle(false);
      return script.default(Module).then(() => settle(true));
    },
    () => settle(false),
  );
});

// The speed commands in the module's order.
const SpeedCommands = ['pause', 'faster', 'slower'];

export function makeBridge() {
  const decoder = new TextDecoder();
  const encoder = new TextEncoder();

  // Word i of the record a call returned.
  const word = (record, i) => Module.HEAPU32[(record >> 2) + i];
  const signedWord = (record, i) => Module.HEAP32[(record >> 2) + i];
  // The bytes a record points at, in the module's memory: good until the
  // next call into the module.
  const bytesOf = (record) => Module.HEAPU8.subarray(word(record, 0), word(record, 0) + word(record, 1));
  const textOf = (record) => decoder.decode(bytesOf(record));

  // Copies bytes into the module's memory for one call.
  function withBytes(bytes, call) {
    const ptr = Module._VerdlowAlloc(bytes.length);
    Module.HEAPU8.set(bytes, ptr);
    try {
      return call(ptr, bytes.length);
    } finally {
      Module._VerdlowFree(ptr);
    }
  }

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
    if (!data || data.buffer !== Module.HEAPU8.buffer || data.byteOffset !== ptr) {
      const w = mapSize.w;
      const h = mapSize.h;
      mapImage = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, ptr, w * h * 4), w, h);
    }
    return mapImage;
  }

  return {
    // begin runs once the module is up; other, instead, when the module is
    // of another build than the page (a deploy half done).
    whenReady(begin, other) {
      loaded.then((ours) => (ours ? begin() : other()));
    },
    // The game's files go to keep(bytes, name), which says whether it kept
    // them, and come from read(name), bytes or null for none; a name is the
    // game's ("save.bin"), and the bytes kept are good during the call.
    filesIn(keep, read) {
      Module.storeFile = keep;
      Module.readFile = read;
    },

    // What the page needs from the game, by name: the map's size, the
    // timers, the save's size, button codes, pointer facts and the map's
    // keys, the layout table with tooltips and accessible names.
    names() {
      const names = JSON.parse(textOf(Module._VerdlowNames()));
      mapSize = names.map;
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
    // The map's key for a keyboard event's key with Ctrl, Alt and Meta as
    // held, by the game's key table; null when the key is not the map's.
    mapKeyNamed(name, ctrl, alt, meta) {
      const key = withBytes(encoder.encode(name), (p, n) =>
        Module._VerdlowMapKeyNamed(p, n, ctrl ? 1 : 0, alt ? 1 : 0, meta ? 1 : 0),
      );
      return key < 0 ? null : key;
    },
    // A key from mapKeyNamed, with whether Shift is held: returns what a
    // screen reader is to hear of it.
    mapKey: (key, shift) => textOf(Module._VerdlowMapKey(key, shift ? 1 : 0)),
    // Shift came up over the map; the map lost the focus.
    shiftReleased: () => Module._VerdlowShiftReleased(),
    mapLostFocus: () => Module._VerdlowMapLostFocus(),
    // The keyboard cell's ring: { x, y, w, h } in the map view's
    // coordinates, its dark and light colours as 0xRRGGBB.
    keyboardRing() {
      const at = Module._VerdlowKeyboardRing() >> 2;
      const [x, y, w, h, dark, light] = Module.HEAP32.subarray(at, at + 6);
      return { x, y, w, h, dark, light };
    },
    onMap: (x, y) => Module._VerdlowOnMap(x, y) === 1,
    // The months' speed: its index in names.speeds, chosen from the menu,
    // changed by a command ('pause', 'faster', 'slower'), the command of a
    // keyboard event's key (null for none); the month timer's interval (0
    // while paused) and the speed in a sentence.
    speed: () => Module._VerdlowSpeed(),
    setSpeed: (speed) => Module._VerdlowSetSpeed(speed),
    speedCommand: (command) => Module._VerdlowSpeedCommand(SpeedCommands.indexOf(command)),
    speedKeyNamed(name, ctrl, alt, meta) {
      const command = withBytes(encoder.encode(name), (p, n) =>
        Module._VerdlowSpeedKeyNamed(p, n, ctrl ? 1 : 0, alt ? 1 : 0, meta ? 1 : 0),
      );
      return command < 0 ? null : SpeedCommands[command];
    },
    monthInterval: () => Module._VerdlowMonthInterval(),
    speedSentence: () => textOf(Module._VerdlowSpeedSentence()),
    select: (tool) => Module._VerdlowSelect(tool),
    chosen: (tool) => Module._VerdlowToolChosen(tool) === 1,

    // The caption and the labels whose texts changed since the last call,
    // and why a build was refused ({ caption, labels: { name: text },
    // refusal }, each left out when it did not
    // change), or null when none did. Most ticks change none: the module's
    // count stays, and nothing is asked for.
    changedTexts() {
      const version = Module.HEAP32[textsVersion >> 2];
      if (version === textsSeen) return null;
      textsSeen = version;
      return JSON.parse(textOf(Module._VerdlowTexts()));
    },

    // Hands each run of map rows [first, end) that changed since the last
    // call to put(image, first, end). The image is the whole map over the
    // module's memory, good during the call.
    mapRows(put) {
      const screen = Module._VerdlowScreen();
      const first = signedWord(screen, 2);
      const end = signedWord(screen, 3);
      if (end <= first) return;
      const rows = word(screen, 4);
      const image = mapImageAt(word(screen, 0));
      for (let y = first; y < end;) {
        if (!Module.HEAPU8[rows + y]) {
          ++y;
          continue;
        }
        let run = y;
        while (run < end && Module.HEAPU8[rows + run]) ++run;
        put(image, y, run);
        y = run;
      }
    },
    // A fixed picture by its handle in the layout table, as a copy of its
    // RGBA pixels: { pixels, w, h }, or null.
    picture(which) {
      const record = Module._VerdlowPicture(which);
      if (word(record, 1) === 0) return null;
      return { pixels: new Uint8ClampedArray(bytesOf(record)), w: signedWord(record, 2), h: signedWord(record, 3) };
    },

    // The File menu. newCity and answerImport return whether the city was
    // stored.
    newCity: () => Module._VerdlowNewCity() === 1,
    // The game's word on a chosen file: { ask, sentence }, the question to
    // ask, or (ask false) why the file is refused.
    offerImport(name, bytes) {
      return withBytes(encoder.encode(name), (namePtr, nameLength) =>
        withBytes(bytes, (p, n) => {
          const offer = Module._VerdlowOfferImport(namePtr, nameLength, p, n);
          return { ask: word(offer, 2) === 1, sentence: textOf(offer) };
        }),
      );
    },
    answerImport: (yes) => Module._VerdlowAnswerImport(yes ? 1 : 0) === 1,
    exportCity: () => bytesOf(Module._VerdlowExport()).slice(),
    // The close box: saves the city; false when it could not be stored.
    close: () => Module._VerdlowClose() === 1,

    history: () => JSON.parse(textOf(Module._VerdlowHistory())),
    historyChanges: () => Module._VerdlowHistoryChanges() >>> 0,
    cityLinkText: (deflated) => withBytes(deflated, (p, n) => textOf(Module._VerdlowCityLinkText(p, n))),
    // { deflated } or { refusal }.
    readCityLink(text) {
      return withBytes(encoder.encode(text), (p, n) => {
        const read = Module._VerdlowReadCityLink(p, n);
        return word(read, 2) === 1 ? { refusal: textOf(read) } : { deflated: bytesOf(read).slice() };
      });
    },
    offerSharedCity(bytes, whole) {
      return withBytes(bytes, (p, n) => {
        const offer = Module._VerdlowOfferSharedCity(p, n, whole ? 1 : 0);
        return { ask: word(offer, 2) === 1, sentence: textOf(offer) };
      });
    },
  };
}
