// The page half of the web shell: builds the window's controls from the
// game's layout table, runs the three timers, routes pointer input to the
// game, shows what the game wrote, and keeps the city in the browser's
// storage. Appended to the module's script, so it reaches the module's memory
// and exports directly.
'use strict';

(function () {
  const StorageKey = 'verdlow/save.bin';
  // A touch held this long without moving bulldozes.
  const HoldMs = 500;
  // A finger that moves further than this (in map pixels) paints.
  const TouchSlop = 6;

  const $ = (id) => document.getElementById(id);
  const content = $('content');

  // ---- The controls, placed as the game's layout table says -------------

  function place(el, x, y, w, h) {
    el.style.left = x + 'px';
    el.style.top = y + 'px';
    el.style.width = w + 'px';
    el.style.height = h + 'px';
    return el;
  }

  function makeFrame(parent, id, caption, x, y, w, h) {
    const frame = place(document.createElement('div'), x, y, w, h);
    frame.id = id;
    frame.className = 'frame';
    frame.dataset.hides = '1';
    const box = document.createElement('div');
    box.className = 'frame-box';
    const title = document.createElement('div');
    title.className = 'frame-title';
    title.textContent = caption;
    frame.append(box, title);
    parent.append(frame);
    return frame;
  }

  function makeLabel(parent, id, text, x, y, w, h, hidesCursor, bordered) {
    const label = place(document.createElement('div'), x, y, w, h);
    label.id = id;
    label.className = 'label' + (bordered ? ' bordered' : '');
    label.dataset.hides = hidesCursor ? '1' : '0';
    label.textContent = text;
    parent.append(label);
    return label;
  }

  // A picture in a 2-pixel sunken frame; the canvas holds the picture at its
  // own size and the frame clips it.
  function makeSunken(parent, id, canvasId, x, y, w, h, hidesCursor) {
    const box = place(document.createElement('div'), x, y, w, h);
    box.id = id;
    box.className = 'sunken-box';
    if (hidesCursor !== null) box.dataset.hides = hidesCursor ? '1' : '0';
    const inner = document.createElement('div');
    inner.className = 'sunken-inner';
    const canvas = document.createElement('canvas');
    canvas.id = canvasId;
    inner.append(canvas);
    box.append(inner);
    parent.append(box);
    return canvas;
  }

  function makeButton(parent, id, index, x, y, w, h, hidesCursor) {
    const canvas = place(document.createElement('canvas'), x, y, w, h);
    canvas.id = id;
    canvas.className = 'selector';
    canvas.width = w;
    canvas.height = h;
    canvas.dataset.hides = hidesCursor ? '1' : '0';
    canvas.dataset.index = String(index);
    parent.append(canvas);
    return canvas;
  }

  let mapFrame = null;
  let mapCanvas = null;
  const buttons = [];
  const pictureCanvases = {};

  // Builds every control from the module's table, in its order (a frame
  // before what sits in it).
  function buildControls() {
    const made = { '': content };
    for (const c of JSON.parse(latin1(Module._VerdlowLayout()))) {
      const parent = made[c.parent];
      if (c.kind === 'map') {
        // The map handles its own moves: its frame is the one control
        // without a say on the cursor.
        mapCanvas = makeSunken(parent, c.name + 'Frame', c.name, c.x, c.y, c.w, c.h, null);
        mapFrame = $(c.name + 'Frame');
      } else if (c.kind === 'frame') {
        made[c.name] = makeFrame(parent, c.name, c.caption, c.x, c.y, c.w, c.h);
      } else if (c.kind === 'label') {
        makeLabel(parent, c.name, c.caption, c.x, c.y, c.w, c.h, c.hides, c.bordered);
      } else if (c.kind === 'picture') {
        pictureCanvases[c.name] =
          makeSunken(parent, c.name, c.name + 'Picture', c.x, c.y, c.w, c.h, c.hides);
      } else if (c.kind === 'button') {
        buttons[c.selector] = makeButton(parent, c.name, c.selector, c.x, c.y, c.w, c.h, c.hides);
      }
    }
    mapCanvas.width = 377;
    mapCanvas.height = 325;
    for (const label of content.querySelectorAll('.label')) fitText(label, 11);
  }

  // Shrinks a label's font a pixel at a time until its text fits its box, as
  // the desktop does: the boxes were laid out for a narrow font.
  const measure = document.createElement('canvas').getContext('2d');
  function fitText(label, basePixels) {
    const style = getComputedStyle(label);
    const room = label.clientWidth - 2;
    let px = basePixels;
    for (; px > 8; --px) {
      measure.font = `${style.fontWeight} ${px}px ${style.fontFamily}`;
      if (measure.measureText(label.textContent).width <= room) break;
    }
    label.style.fontSize = px + 'px';
  }

  // ---- The window's scale: whole steps, 1x on a small screen --------------

  const win = $('window');
  const stage = $('stage');
  function fitWindow() {
    const w = win.offsetWidth;
    const h = win.offsetHeight;
    const k = Math.max(1, Math.floor(Math.min(window.innerWidth / w, window.innerHeight / h)));
    win.style.transform = k === 1 ? '' : `scale(${k})`;
    stage.style.width = w * k + 'px';
    stage.style.height = h * k + 'px';
  }
  window.addEventListener('resize', fitWindow);
  fitWindow();

  // ---- Everything below needs the module ----------------------------------

  let started = false;
  let ended = false;
  let timers = [];
  let birdTimer = 0;

  // Reads a Latin-1 text the module handed out last, at ptr.
  function latin1(ptr) {
    const length = Module._VerdlowTextLength();
    let s = '';
    for (let i = 0; i < length; ++i) s += String.fromCharCode(HEAPU8[ptr + i]);
    return s;
  }
  const text = (which) => latin1(Module._VerdlowText(which));

  const labelIds = ['lblZone', 'lblZNum', 'lblLV', 'lblSPOP', 'lblGrowth', 'lblPOP',
    'lblINCOME', 'lblINCOME2'];
  let labels = [];  // once the controls are built
  const shownTexts = labelIds.map(() => null);
  let shownCaption = null;

  function syncTexts() {
    const caption = text(0);
    if (caption !== shownCaption) {
      shownCaption = caption;
      $('Caption').textContent = caption;
      document.title = caption;
    }
    for (let i = 0; i < labels.length; ++i) {
      const t = text(i + 1);
      // Labels change only when their text does; most ticks change none.
      if (t === shownTexts[i]) continue;
      shownTexts[i] = t;
      labels[i].textContent = t;
      fitText(labels[i], labels[i].id === 'lblZNum' ? 9 : 11);
    }
  }

  let scratch = 0;  // two ints the module writes row numbers into
  let mapContext = null;

  // Puts the rows of the map that changed since the last frame to the canvas.
  function syncMap() {
    const w = Module._VerdlowScreenWidth();
    const h = Module._VerdlowScreenHeight();
    const ptr = Module._VerdlowScreen(scratch, scratch + 4);
    const first = HEAP32[scratch >> 2];
    const end = HEAP32[(scratch >> 2) + 1];
    if (end <= first) return;
    const rows = Module._VerdlowRowsPut();
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h);
    for (let y = first; y < end;) {
      if (!HEAPU8[rows + y]) { ++y; continue; }
      let run = y;
      while (run < end && HEAPU8[rows + run]) ++run;
      mapContext.putImageData(image, 0, 0, 0, y, w, run - y);
      y = run;
    }
  }

  function sync() {
    if (ended) return;
    syncTexts();
    syncMap();
  }

  function drawPicture(canvas, which, border) {
    const ptr = Module._VerdlowPicture(which, scratch, scratch + 4);
    if (!ptr) return;
    const w = HEAP32[scratch >> 2];
    const h = HEAP32[(scratch >> 2) + 1];
    canvas.width = w;
    canvas.height = h;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4).slice();
    if (border) {
      // The selected tool's button: a black line along its edge.
      for (let x = 0; x < w; ++x) {
        for (const y of [0, h - 1]) pixels.set([0, 0, 0, 255], (y * w + x) * 4);
      }
      for (let y = 0; y < h; ++y) {
        for (const x of [0, w - 1]) pixels.set([0, 0, 0, 255], (y * w + x) * 4);
      }
    }
    canvas.getContext('2d').putImageData(new ImageData(pixels, w, h), 0, 0);
  }

  function drawButtons() {
    for (let i = 0; i < buttons.length; ++i) {
      drawPicture(buttons[i], 2 + i, Module._VerdlowSelectorBorder(i) === 1);
    }
  }

  // ---- Storage ------------------------------------------------------------

  let storageWarned = false;

  let noticeTimer = 0;
  // Shows a message over the page; a click puts it away, and a passing one
  // (lasting > 0) goes by itself.
  function notice(message, lasting) {
    const box = $('notice');
    box.textContent = message;
    box.hidden = false;
    clearTimeout(noticeTimer);
    if (lasting) noticeTimer = setTimeout(() => { box.hidden = true; }, lasting);
  }
  $('notice').addEventListener('click', () => { $('notice').hidden = true; });

  function storageFailed() {
    if (storageWarned) return;
    storageWarned = true;
    notice('This browser cannot keep your city: its storage is full or refused ' +
      '(a private window?). Play on, and use File \u2192 Export city\u2026 to keep a copy.');
  }

  function toBase64(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(s);
  }

  function fromBase64(textValue) {
    const s = atob(textValue);
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  // Called by the module's save: true when the bytes are kept.
  Module.storeSave = (bytes) => {
    try {
      localStorage.setItem(StorageKey, toBase64(bytes));
      return true;
    } catch (e) {
      storageFailed();
      return false;
    }
  };

  function storedCity() {
    try {
      const saved = localStorage.getItem(StorageKey);
      return saved === null ? null : fromBase64(saved);
    } catch (e) {
      return null;  // no storage, or unreadable: start-up makes a new city
    }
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

  // ---- Timers ---------------------------------------------------------------

  function startTimers() {
    const MainDrawInterval = Module._VerdlowFigure(0);
    const MonthInterval = Module._VerdlowFigure(1);
    const FirstBirdInterval = Module._VerdlowFigure(2);
    let firstFrame = true;
    timers.push(setInterval(() => {
      Module._VerdlowDrawTick();
      sync();
      // For the figures: the time from navigation to the first frame shown.
      if (firstFrame) performance.mark('verdlow-first-frame');
      firstFrame = false;
    }, MainDrawInterval));
    timers.push(setInterval(() => { Module._VerdlowMonthTick(); sync(); }, MonthInterval));
    // The bird timer sets its own next interval on every tick.
    const birdTick = () => {
      const next = Module._VerdlowBirdTick();
      sync();
      if (!ended) birdTimer = setTimeout(birdTick, next);
    };
    birdTimer = setTimeout(birdTick, FirstBirdInterval);
  }

  function stopTimers() {
    for (const t of timers) clearInterval(t);
    timers = [];
    clearTimeout(birdTimer);
  }

  // ---- Input -----------------------------------------------------------------

  // The map's own coordinates of a pointer event: the canvas's top left is
  // (0, 0), whatever the window's scale.
  function mapPoint(e) {
    const r = mapCanvas.getBoundingClientRect();
    const k = r.width / mapCanvas.width;
    return { x: (e.clientX - r.left) / k, y: (e.clientY - r.top) / k };
  }

  function overMap(x, y) {
    return x >= 0 && y >= 0 && x < mapCanvas.width && y < mapCanvas.height;
  }

  // DOM button numbers (0 left, 1 middle, 2 right) to the game's 1, 4, 2.
  const ButtonCode = [1, 4, 2];
  const MapMove = 0, MapDown = 1, MapUp = 2, OtherMove = 3;

  function mouse(kind, button, x, y) {
    if (!started || ended) return;
    Module._VerdlowMouse(kind, button, x, y);
    sync();
  }

  let captured = false;
  let touch = null;

  // The map's frame takes the pointer for the map.
  function listenToMap() {
    mapFrame.addEventListener('pointerdown', (e) => {
      e.stopPropagation();
      if (e.pointerType === 'touch') return touchDown(e);
      const pt = mapPoint(e), x = pt.x, y = pt.y;
      // A press on the frame is not the map's, but it holds the pointer as one
      // on the map does: the drag and its release are the map's, so the drag
      // ends when the button comes up.
      const wasCaptured = captured;
      captured = true;
      mapFrame.setPointerCapture(e.pointerId);
      if (!wasCaptured && !overMap(x, y)) return;
      mouse(MapDown, ButtonCode[e.button] || 0, x, y);
    });

    mapFrame.addEventListener('pointermove', (e) => {
      e.stopPropagation();
      if (e.pointerType === 'touch') return touchMove(e);
      const pt = mapPoint(e), x = pt.x, y = pt.y;
      if (!captured && !overMap(x, y)) return;
      // A second button pressed or released while one is held comes as a move.
      if (e.button >= 0 && captured) {
        const code = ButtonCode[e.button] || 0;
        mouse((e.buttons & code) ? MapDown : MapUp, code, x, y);
        if (e.buttons === 0) captured = false;
        return;
      }
      mouse(MapMove, e.buttons & 7, x, y);
    });

    mapFrame.addEventListener('pointerup', (e) => {
      e.stopPropagation();
      if (e.pointerType === 'touch') return touchUp(e);
      if (!captured) return;
      const pt = mapPoint(e), x = pt.x, y = pt.y;
      if (e.buttons === 0) captured = false;
      mouse(MapUp, ButtonCode[e.button] || 0, x, y);
    });

    mapFrame.addEventListener('pointercancel', (e) => {
      if (e.pointerType === 'touch' && touch) {
        clearTimeout(touch.timer);
        if (touch.mode === 'paint') mouse(MapUp, 1, touch.x, touch.y);
        touch = null;
      }
      captured = false;
    });

    mapFrame.addEventListener('contextmenu', (e) => e.preventDefault());
    // The middle button would start the browser's scrolling.
    mapFrame.addEventListener('mousedown', (e) => { if (e.button === 1) e.preventDefault(); });
  }

  // A tap builds, a finger drag paints, a touch held still bulldozes.
  function touchDown(e) {
    if (touch) return;  // one finger plays
    const pt = mapPoint(e), x = pt.x, y = pt.y;
    if (!overMap(x, y)) return;
    mapFrame.setPointerCapture(e.pointerId);
    touch = { id: e.pointerId, x0: x, y0: y, x, y, mode: 'wait', timer: 0 };
    mouse(MapMove, 0, x, y);
    touch.timer = setTimeout(() => {
      if (!touch || touch.mode !== 'wait') return;
      touch.mode = 'done';
      mouse(MapDown, 2, touch.x0, touch.y0);
      mouse(MapUp, 2, touch.x0, touch.y0);
    }, HoldMs);
  }

  function touchMove(e) {
    if (!touch || e.pointerId !== touch.id) return;
    const pt = mapPoint(e), x = pt.x, y = pt.y;
    touch.x = x;
    touch.y = y;
    if (touch.mode === 'wait' && Math.hypot(x - touch.x0, y - touch.y0) > TouchSlop) {
      clearTimeout(touch.timer);
      touch.mode = 'paint';
      mouse(MapDown, 1, touch.x0, touch.y0);
    }
    if (touch.mode === 'paint') mouse(MapMove, 1, x, y);
  }

  function touchUp(e) {
    if (!touch || e.pointerId !== touch.id) return;
    const t = touch;
    touch = null;
    clearTimeout(t.timer);
    if (t.mode === 'wait') {
      mouse(MapDown, 1, t.x0, t.y0);
      mouse(MapUp, 1, t.x0, t.y0);
    } else if (t.mode === 'paint') {
      mouse(MapUp, 1, t.x, t.y);
    }
  }

  // Moves over the other controls hide the placement cursor; the caption
  // pictures and the palette's captions swallow them.
  content.addEventListener('pointermove', (e) => {
    const owner = e.target.closest('[data-hides]');
    if (owner && owner.dataset.hides === '1') mouse(OtherMove, 0, 0, 0);
  });

  content.addEventListener('click', (e) => {
    const button = e.target.closest('.selector');
    if (!button || e.button !== 0 || !started || ended) return;
    Module._VerdlowSelect(Number(button.dataset.index));
    drawButtons();
    sync();
  });

  // ---- The File menu ---------------------------------------------------------

  const fileMenu = $('fileMenu');
  const fileTitle = $('mnuFile');

  function openMenu(open) {
    fileMenu.hidden = !open;
    fileTitle.setAttribute('aria-expanded', open ? 'true' : 'false');
    if (open) fileMenu.querySelector('button').focus();
  }

  fileTitle.addEventListener('click', () => openMenu(fileMenu.hidden));
  document.addEventListener('pointerdown', (e) => {
    if (!fileMenu.hidden && !e.target.closest('.menubar')) openMenu(false);
  });
  const mnemonics = { n: 'mnuNew', i: 'mnuImport', p: 'mnuExport', e: 'mnuExit' };
  document.addEventListener('keydown', (e) => {
    if (e.altKey && e.key.toLowerCase() === 'f') {
      e.preventDefault();
      openMenu(true);
    } else if (!fileMenu.hidden) {
      const id = mnemonics[e.key.toLowerCase()];
      if (e.key === 'Escape') openMenu(false);
      else if (id) { e.preventDefault(); $(id).click(); }
    }
  });

  function command(id, run) {
    $(id).addEventListener('click', () => {
      openMenu(false);
      if (started && !ended) run();
    });
  }

  // Every layer, the labels and the caption follow a city brought into play.
  function afterCityCommand(saved) {
    sync();
    if (!saved) storageFailed();
  }

  command('mnuNew', () => {
    if (!window.confirm('Start a new city? The city in play will be replaced.')) return;
    afterCityCommand(Module._VerdlowNewCity() === 1);
  });

  command('mnuImport', () => $('importFile').click());
  $('importFile').addEventListener('change', () => {
    const input = $('importFile');
    const file = input.files[0];
    input.value = '';
    if (!file || ended) return;
    // Start-up reads no further than the city's bytes, nor does import.
    file.slice(0, Module._VerdlowFigure(3)).arrayBuffer().then((buffer) => {
      if (ended) return;
      const bytes = new Uint8Array(buffer);
      const warned = storageWarned;
      const saved = withBytes(bytes, (p, n) => Module._VerdlowImport(p, n)) === 1;
      // The first warning about storage says more than the import's success.
      if (saved || warned) notice(`Imported ${file.name}.`, 4000);
      afterCityCommand(saved);
    }, (error) => {
      notice(`${file.name} could not be read (${error.message || error.name}); ` +
        'the city in play is unchanged.');
    });
  });

  command('mnuExport', () => {
    const ptr = Module._VerdlowExport(scratch);
    const bytes = HEAPU8.slice(ptr, ptr + HEAP32[scratch >> 2]);
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = 'save.bin';
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  });

  // Exit ends the game at once, without saving.
  command('mnuExit', () => {
    ended = true;
    stopTimers();
    win.hidden = true;
    $('notice').hidden = true;
    $('ended').hidden = false;
    document.title = 'Verdlow';
  });

  // Closing or reloading the page saves, as the close box does.
  window.addEventListener('pagehide', () => {
    if (started && !ended) Module._VerdlowClose();
  });

  // ---- Start-up --------------------------------------------------------------

  function start() {
    buildControls();
    labels = labelIds.map($);
    mapContext = mapCanvas.getContext('2d', { alpha: false });
    listenToMap();
    scratch = Module._VerdlowAlloc(8);
    const saved = storedCity();
    if (saved) withBytes(saved, (p, n) => Module._VerdlowStart(p, n));
    else Module._VerdlowStart(0, 0);
    for (let i = 0; i < buttons.length; ++i) buttons[i].title = text(100 + i);
    drawPicture(pictureCanvases.LBLPPOP, 0, false);
    drawPicture(pictureCanvases.LBLLYI, 1, false);
    drawButtons();
    started = true;
    sync();
    fitWindow();
    startTimers();
  }

  Module.onRuntimeInitialized = start;
})();
