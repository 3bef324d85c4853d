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

  function makeLabel(parent, c) {
    const label = place(document.createElement('div'), c.x, c.y, c.w, c.h);
    label.id = c.name;
    label.className = 'label' + (c.bordered ? ' bordered' : '') + (c.titleFont ? ' title-font' : '');
    label.dataset.hides = c.hides ? '1' : '0';
    if (c.colour) label.style.color = c.colour;
    label.textContent = c.caption;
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

  function makeButton(parent, c) {
    const canvas = place(document.createElement('canvas'), c.x, c.y, c.w, c.h);
    canvas.id = c.name;
    canvas.className = 'selector';
    canvas.width = c.w;
    canvas.height = c.h;
    canvas.dataset.hides = c.hides ? '1' : '0';
    canvas.dataset.index = String(c.selector);
    canvas.title = c.tooltip;
    parent.append(canvas);
    return canvas;
  }

  let mapFrame = null;  // the map view, frame included
  let mapCanvas = null;
  let mapViewWidth = 0;
  const buttons = [];  // by tool, with the handle of each one's picture
  const pictures = [];  // the caption pictures: canvas and handle
  const labels = {};  // the labels the game writes, by name

  // Builds every control from the module's table, in its order (a frame
  // before what sits in it).
  function buildControls() {
    const made = { '': content };
    for (const c of names.layout) {
      const parent = made[c.parent];
      if (c.kind === 'map') {
        // The map handles its own moves: its frame is the one control
        // without a say on the cursor.
        mapCanvas = makeSunken(parent, c.name + 'Frame', c.name, c.x, c.y, c.w, c.h, null);
        mapFrame = $(c.name + 'Frame');
        mapViewWidth = c.w;
      } else if (c.kind === 'frame') {
        made[c.name] = makeFrame(parent, c.name, c.caption, c.x, c.y, c.w, c.h);
      } else if (c.kind === 'label') {
        const label = makeLabel(parent, c);
        if (c.shows) labels[c.name] = label;
      } else if (c.kind === 'picture') {
        const canvas = makeSunken(parent, c.name, c.name + 'Picture', c.x, c.y, c.w, c.h, c.hides);
        pictures.push({ canvas, picture: c.picture });
      } else if (c.kind === 'button') {
        buttons[c.selector] = { canvas: makeButton(parent, c), picture: c.picture, tooltip: c.tooltip };
      }
    }
    mapSource.width = names.map.w;
    mapSource.height = names.map.h;
    for (const label of content.querySelectorAll('.label')) fitText(label, baseFontPixels(label));
  }

  // Shrinks a label's font a pixel at a time until its text fits its box, as
  // the desktop does: the boxes were laid out for a narrow font.
  const measure = document.createElement('canvas').getContext('2d');
  const baseFontPixels = (label) => (label.classList.contains('title-font') ? 9 : 11);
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

  // ---- Fitting the window to the screen -------------------------------------

  // The scale is counted in device pixels per game pixel. A whole number
  // keeps every game pixel an exact square block; it is taken when it fills
  // at least this much of the screen's limiting side. Otherwise the window
  // takes all the room there is, and each canvas holds its picture at the
  // next whole step for the browser to shrink smoothly: rows and columns all
  // come out the same size, none doubled here and not there.
  const WholeStepFill = 0.75;

  const win = $('window');
  const toolLine = $('toolLine');
  let canvasStep = 1;  // how many canvas pixels each game pixel has

  function chooseScale(room, size) {
    const fits = Math.min(room.w / size.w, room.h / size.h);
    const whole = Math.floor(fits);
    if (whole >= 1 && whole >= WholeStepFill * fits) return { device: whole, canvas: 1 };
    // A screen of no size still gets a window of some size.
    const device = Math.max(fits, 0.25);
    return { device, canvas: Math.max(1, Math.ceil(device)) };
  }

  function fitWindow() {
    const ratio = window.devicePixelRatio || 1;
    const page = document.documentElement;
    const size = { w: win.offsetWidth, h: win.offsetHeight };
    const line = toolLine.offsetHeight;
    const room = { w: page.clientWidth * ratio, h: (page.clientHeight - line) * ratio };
    const scale = chooseScale(room, size);
    // The window's corner on a whole device pixel, so whole steps stay exact.
    const left = Math.max(0, Math.floor((room.w - size.w * scale.device) / 2));
    const top = Math.max(0, Math.floor((room.h - size.h * scale.device) / 2));
    const k = scale.device / ratio;
    win.style.transform = `translate(${left / ratio}px, ${top / ratio}px) scale(${k})`;
    win.classList.toggle('smooth', scale.canvas !== 1);
    toolLine.style.left = left / ratio + 'px';
    toolLine.style.top = top / ratio + size.h * k + 'px';
    toolLine.style.width = size.w * k + 'px';
    if (scale.canvas !== canvasStep) {
      canvasStep = scale.canvas;
      if (started) redrawCanvases();
    }
  }
  window.addEventListener('resize', fitWindow);
  // A window moved to a screen of another pixel ratio gets no resize event.
  function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
      .addEventListener('change', () => { fitWindow(); watchRatio(); }, { once: true });
  }
  watchRatio();

  // ---- Everything below needs the module ----------------------------------

  let started = false;
  let ended = false;
  let timers = [];
  let birdTimer = 0;
  fitWindow();

  // Reads a Latin-1 text the module handed out last, at ptr.
  function latin1(ptr) {
    const length = Module._VerdlowTextLength();
    let s = '';
    for (let i = 0; i < length; ++i) s += String.fromCharCode(HEAPU8[ptr + i]);
    return s;
  }
  // The module's names for what the page needs: the map's size, the timers,
  // the save's size, button codes and pointer facts, the layout table.
  let names = null;

  // Where the module counts the changes of its texts.
  let textsVersion = 0;
  let textsSeen = 0;

  // The caption and the labels whose texts changed since the last call. Most
  // ticks change none: the module's count stays, and nothing is asked for.
  function syncTexts() {
    const version = HEAP32[textsVersion >> 2];
    if (version === textsSeen) return;
    textsSeen = version;
    const ptr = Module._VerdlowTexts();
    if (Module._VerdlowTextLength() === 0) return;
    const changed = JSON.parse(latin1(ptr));
    if (changed.caption !== undefined) {
      $('Caption').textContent = changed.caption;
      document.title = changed.caption;
    }
    for (const name in changed.labels) {
      const label = labels[name];
      label.textContent = changed.labels[name];
      fitText(label, baseFontPixels(label));
    }
  }

  let scratch = 0;  // two ints the module writes row numbers into
  let mapContext = null;
  // The map at its own size, where the module's rows land; the map canvas
  // shows it at the canvas step.
  const mapSource = document.createElement('canvas');
  const mapSourceContext = mapSource.getContext('2d', { alpha: false });

  // Copies rows [first, end) of the map's own picture to the map canvas.
  function showMapRows(first, end) {
    const w = names.map.w;
    const k = canvasStep;
    mapContext.drawImage(mapSource, 0, first, w, end - first, 0, first * k, w * k, (end - first) * k);
  }

  let mapImage = null;

  // The map's pixels in the module's memory as an image, made again only
  // when they moved or the memory grew (which detaches the old buffer).
  function mapImageAt(ptr) {
    const data = mapImage && mapImage.data;
    if (!data || data.buffer !== HEAPU8.buffer || data.byteOffset !== ptr) {
      const w = names.map.w;
      const h = names.map.h;
      mapImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h);
    }
    return mapImage;
  }

  // Puts the rows of the map that changed since the last frame to the canvas.
  function syncMap() {
    const w = names.map.w;
    const ptr = Module._VerdlowScreen(scratch, scratch + 4);
    const first = HEAP32[scratch >> 2];
    const end = HEAP32[(scratch >> 2) + 1];
    if (end <= first) return;
    const rows = Module._VerdlowRowsPut();
    const image = mapImageAt(ptr);
    for (let y = first; y < end;) {
      if (!HEAPU8[rows + y]) { ++y; continue; }
      let run = y;
      while (run < end && HEAPU8[rows + run]) ++run;
      mapSourceContext.putImageData(image, 0, 0, 0, y, w, run - y);
      showMapRows(y, run);
      y = run;
    }
  }

  function sync() {
    if (ended) return;
    syncTexts();
    syncMap();
  }

  // Sizes a canvas to hold a w x h picture at the canvas step, shown at
  // w x h page pixels in the window; sizing clears it and its settings.
  function sizeCanvas(canvas, w, h) {
    canvas.width = w * canvasStep;
    canvas.height = h * canvasStep;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    const context = canvas.getContext('2d');
    context.imageSmoothingEnabled = false;
    return context;
  }

  const stepUp = document.createElement('canvas');
  function showPixels(canvas, pixels, w, h) {
    const context = sizeCanvas(canvas, w, h);
    const image = new ImageData(pixels, w, h);
    if (canvasStep === 1) return context.putImageData(image, 0, 0);
    stepUp.width = w;
    stepUp.height = h;
    stepUp.getContext('2d').putImageData(image, 0, 0);
    context.drawImage(stepUp, 0, 0, w * canvasStep, h * canvasStep);
  }

  function drawPicture(canvas, which, border) {
    const ptr = Module._VerdlowPicture(which, scratch, scratch + 4);
    if (!ptr) return;
    const w = HEAP32[scratch >> 2];
    const h = HEAP32[(scratch >> 2) + 1];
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
    showPixels(canvas, pixels, w, h);
  }

  // Every canvas again, after the canvas step changed.
  function redrawCanvases() {
    for (const p of pictures) drawPicture(p.canvas, p.picture, false);
    drawButtons();
    mapContext = sizeCanvas(mapCanvas, names.map.w, names.map.h);
    showMapRows(0, names.map.h);
  }

  // The buttons, and under the window the chosen tool's name and price from
  // its button's tooltip, for players with no mouse to hover.
  function drawButtons() {
    for (let i = 0; i < buttons.length; ++i) {
      const chosen = Module._VerdlowSelectorBorder(i) === 1;
      drawPicture(buttons[i].canvas, buttons[i].picture, chosen);
      if (chosen) toolLine.textContent = buttons[i].tooltip;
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
    let firstFrame = true;
    timers.push(setInterval(() => {
      Module._VerdlowDrawTick();
      sync();
      // For the figures: the time from navigation to the first frame shown.
      if (firstFrame) performance.mark('verdlow-first-frame');
      firstFrame = false;
    }, names.timers.draw));
    timers.push(setInterval(() => { Module._VerdlowMonthTick(); sync(); }, names.timers.month));
    // The bird timer sets its own next interval on every tick.
    const birdTick = () => {
      const next = Module._VerdlowBirdTick();
      sync();
      if (!ended) birdTimer = setTimeout(birdTick, next);
    };
    birdTimer = setTimeout(birdTick, names.timers.firstBird);
  }

  function stopTimers() {
    for (const t of timers) clearInterval(t);
    timers = [];
    clearTimeout(birdTimer);
  }

  // ---- Input -----------------------------------------------------------------

  // The map view's own coordinates of a pointer event, its frame included:
  // the view's top left is (0, 0), whatever the window's scale.
  function viewPoint(e) {
    const r = mapFrame.getBoundingClientRect();
    const k = r.width / mapViewWidth;
    return { x: (e.clientX - r.left) / k, y: (e.clientY - r.top) / k };
  }

  // The DOM's buttons: e.button numbers them 0 left, 1 middle, 2 right, and
  // e.buttons holds a bit for each (1 left, 2 right, 4 middle, then others).
  const DomButtonNames = ['left', 'middle', 'right'];
  const DomButtonBits = { left: 1, right: 2, middle: 4 };
  const buttonCode = (domButton) => names.buttons[DomButtonNames[domButton] || 'other'];
  const domBit = (domButton) => DomButtonBits[DomButtonNames[domButton]] || 1 << domButton;
  function heldCodes(domButtons) {
    let held = 0;
    for (const name in DomButtonBits) if (domButtons & DomButtonBits[name]) held |= names.buttons[name];
    if (domButtons & ~7) held |= names.buttons.other;
    return held;
  }

  // Hands a raw fact to the game's pointer rules.
  function report(fact, button, held, x, y) {
    if (!started || ended) return;
    Module._VerdlowPointer(names.pointer[fact], button, held, x, y);
    sync();
  }

  let touch = null;

  // A mouse press belongs to the control it began on until its last button
  // is up, wherever the pointer goes, as under the desktop's pointer grab:
  // the map takes no part in a press made elsewhere, and the moves of that
  // press count as over the control pressed.
  let pressedOn = null;
  window.addEventListener('pointerdown', (e) => { pressedOn = e.target; }, true);
  window.addEventListener('pointermove', (e) => { if (e.buttons === 0) pressedOn = null; }, true);
  const pressedElsewhere = (e) =>
    e.pointerType !== 'touch' && pressedOn !== null && !mapFrame.contains(pressedOn);

  // Moves over the other controls hide the placement cursor; the caption
  // pictures and the palette's captions swallow them.
  function movedOver(target) {
    const owner = target.closest('[data-hides]');
    if (owner && owner.dataset.hides === '1') report('overOtherControl', 0, 0, 0, 0);
  }

  // The map's frame takes the pointer for the map.
  function listenToMap() {
    mapFrame.addEventListener('pointerdown', (e) => {
      e.stopPropagation();
      if (e.pointerType === 'touch') return touchDown(e);
      const pt = viewPoint(e);
      mapFrame.setPointerCapture(e.pointerId);
      report('down', buttonCode(e.button), heldCodes(e.buttons), pt.x, pt.y);
    });

    mapFrame.addEventListener('pointermove', (e) => {
      e.stopPropagation();
      if (e.pointerType === 'touch') return touchMove(e);
      if (e.buttons !== 0 && pressedElsewhere(e)) return movedOver(pressedOn);
      const pt = viewPoint(e);
      // A second button pressed or released while one is held comes as a move.
      if (e.button >= 0) {
        const fact = (e.buttons & domBit(e.button)) ? 'down' : 'up';
        report(fact, buttonCode(e.button), heldCodes(e.buttons), pt.x, pt.y);
        return;
      }
      report('move', 0, heldCodes(e.buttons), pt.x, pt.y);
    });

    mapFrame.addEventListener('pointerup', (e) => {
      e.stopPropagation();
      if (e.pointerType === 'touch') return touchUp(e);
      if (pressedElsewhere(e)) return;
      const pt = viewPoint(e);
      report('up', buttonCode(e.button), heldCodes(e.buttons), pt.x, pt.y);
    });

    mapFrame.addEventListener('pointercancel', (e) => {
      if (e.pointerType === 'touch') dropTouch();
      report('lost', 0, 0, 0, 0);
    });

    mapFrame.addEventListener('contextmenu', (e) => e.preventDefault());
    // The middle button would start the browser's scrolling.
    mapFrame.addEventListener('mousedown', (e) => { if (e.button === 1) e.preventDefault(); });
  }

  // ---- Touch ----------------------------------------------------------------
  //
  // A touch never buys by accident. A finger on a cell shows it as a hovering
  // mouse does (the cursor and the Status panel): a tap only looks, and a tap
  // on the cell already shown builds. A finger dragged paints from where it
  // touched; a touch held still bulldozes. A second finger anywhere is the
  // browser's (it zooms and pans) and ends what the first began; nothing is
  // bought until all are lifted.
  const SecondFingerMs = 150;  // a drag this young may be the start of a pinch

  let shownCell = '';  // the cell the last tap showed
  const fingers = new Set();
  let manyFingers = false;

  const cellOf = (x, y) => {
    const c = names.map.cell, f = names.map.frame;
    return `${Math.floor((x - f) / c)},${Math.floor((y - f) / c)}`;
  };

  // As the left button (or the right one) would: a press, then its release.
  function press(button, x, y) {
    report('down', button, button, x, y);
    report('up', button, 0, x, y);
  }

  function touchDown(e) {
    if (touch || manyFingers) return;
    const pt = viewPoint(e), x = pt.x, y = pt.y;
    if (!Module._VerdlowOnMap(x, y)) return;
    mapFrame.setPointerCapture(e.pointerId);
    const cell = cellOf(x, y);
    touch = { id: e.pointerId, x0: x, y0: y, cell, shown: cell === shownCell, mode: 'wait',
      path: [], young: true, hold: 0, grace: 0 };
    report('move', 0, 0, x, y);
    touch.hold = setTimeout(() => {
      if (!touch || touch.mode !== 'wait') return;
      touch.mode = 'held';
      shownCell = touch.cell;
      press(names.buttons.right, touch.x0, touch.y0);
    }, HoldMs);
    touch.grace = setTimeout(() => {
      if (!touch) return;
      touch.young = false;
      if (touch.mode === 'moved') startPaint();
    }, SecondFingerMs);
  }

  // The drag paints from where the finger touched, along the way it went.
  function startPaint() {
    const left = names.buttons.left;
    touch.mode = 'paint';
    shownCell = '';
    report('down', left, left, touch.x0, touch.y0);
    for (const p of touch.path) report('move', 0, left, p.x, p.y);
    touch.path = [];
  }

  function touchMove(e) {
    if (!touch || e.pointerId !== touch.id) return;
    const pt = viewPoint(e);
    if (touch.mode === 'wait' && Math.hypot(pt.x - touch.x0, pt.y - touch.y0) > TouchSlop) {
      clearTimeout(touch.hold);
      touch.mode = 'moved';
    }
    if (touch.mode === 'moved') {
      touch.path.push(pt);
      if (!touch.young) startPaint();
    } else if (touch.mode === 'paint') {
      report('move', 0, names.buttons.left, pt.x, pt.y);
    }
  }

  // The touch in play, taken out of play with its timers stopped.
  function takeTouch() {
    const t = touch;
    touch = null;
    clearTimeout(t.hold);
    clearTimeout(t.grace);
    return t;
  }

  // Ends the touch; what it bought stays bought, what it only began is
  // forgotten.
  function dropTouch() {
    if (!touch) return;
    const t = takeTouch();
    if (t.mode === 'paint') report('up', names.buttons.left, 0, t.x0, t.y0);
  }

  function touchUp(e) {
    if (!touch || e.pointerId !== touch.id) return;
    if (touch.mode === 'moved') startPaint();
    const t = takeTouch();
    if (t.mode === 'paint') {
      const pt = viewPoint(e);
      report('up', names.buttons.left, 0, pt.x, pt.y);
    } else if (t.mode === 'wait') {
      if (t.shown) press(names.buttons.left, t.x0, t.y0);
      shownCell = t.cell;
    }
  }

  // Every finger on the page is counted, wherever it lands. One that lands
  // off the map (choosing another tool, say) ends the look: the cell is shown
  // again, with that tool's cursor, before a tap builds there.
  window.addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'touch') return;
    if (!mapFrame || !mapFrame.contains(e.target)) shownCell = '';
    fingers.add(e.pointerId);
    if (fingers.size > 1) {
      manyFingers = true;
      dropTouch();
    }
  }, true);
  for (const type of ['pointerup', 'pointercancel']) {
    window.addEventListener(type, (e) => {
      if (e.pointerType !== 'touch') return;
      fingers.delete(e.pointerId);
      if (fingers.size === 0) manyFingers = false;
    }, true);
  }

  content.addEventListener('pointermove', (e) => {
    movedOver(e.buttons !== 0 && pressedElsewhere(e) ? pressedOn : e.target);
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

  const menuItems = () => [...fileMenu.querySelectorAll('[role=menuitem]')];
  let focusBefore = null;

  // Opening focuses the first item; closing gives the focus back to where it
  // was, when the menu had it.
  function openMenu(open) {
    if (open === !fileMenu.hidden) return;
    if (open) focusBefore = document.activeElement;
    const hadFocus = fileMenu.contains(document.activeElement);
    fileMenu.hidden = !open;
    fileTitle.setAttribute('aria-expanded', open ? 'true' : 'false');
    if (open) {
      menuItems()[0].focus();
    } else if (hadFocus) {
      if (focusBefore && focusBefore !== document.body && focusBefore.isConnected) focusBefore.focus();
      else document.activeElement.blur();
    }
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
      return;
    }
    if (fileMenu.hidden) return;
    const items = menuItems();
    const n = items.length;
    const at = items.indexOf(document.activeElement);
    const to = {
      ArrowDown: (at + 1) % n,
      ArrowUp: at < 0 ? n - 1 : (at + n - 1) % n,
      Home: 0,
      End: n - 1,
    }[e.key];
    const id = mnemonics[e.key.toLowerCase()];
    if (to !== undefined) {
      e.preventDefault();
      items[to].focus();
    } else if (e.key === 'Enter' && at >= 0) {
      e.preventDefault();
      items[at].click();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      openMenu(false);
    } else if (id) {
      e.preventDefault();
      $(id).click();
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

  // ---- Import: only a city, and only after a yes --------------------------

  // Asks the game about a chosen file: ask(namePtr, bytesPtr, length) hands
  // out a UTF-8 text.
  function askAboutFile(ask, fileName, bytes) {
    const name = new TextEncoder().encode(fileName + '\0');
    return withBytes(name, (namePtr) => withBytes(bytes, (p, n) => {
      const ptr = ask(namePtr, p, n);
      return new TextDecoder().decode(HEAPU8.subarray(ptr, ptr + Module._VerdlowTextLength()));
    }));
  }

  command('mnuImport', () => $('importFile').click());
  $('importFile').addEventListener('change', () => {
    const input = $('importFile');
    const file = input.files[0];
    input.value = '';
    if (!file || ended) return;
    // What follows a city's bytes is never read.
    file.slice(0, names.saveSize).arrayBuffer().then((buffer) => {
      if (ended) return;
      const bytes = new Uint8Array(buffer);
      const fault = askAboutFile(Module._VerdlowCityFileFault, file.name, bytes);
      if (fault !== '') {
        notice(fault);
        return;
      }
      if (!window.confirm(askAboutFile(Module._VerdlowImportQuestion, file.name, bytes))) return;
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

  // Stops the game for good and shows what the panel says instead.
  function endGame(panel) {
    ended = true;
    stopTimers();
    win.hidden = true;
    toolLine.hidden = true;
    $('notice').hidden = true;
    $(panel).hidden = false;
    document.title = 'Verdlow';
  }

  // Exit ends the game at once, without saving; a tab waiting for the city
  // may play it.
  command('mnuExit', () => {
    endGame('ended');
    releaseCity();
  });

  // ---- Saving when the page goes away --------------------------------------

  // Closing or reloading the page saves, as the close box does; so do hiding
  // and freezing it, since a browser may later kill a hidden tab without a
  // pagehide. Besides these, only the year turn saves.
  function saveCity() {
    if (started && !ended && Module._VerdlowClose() !== 1) storageFailed();
  }
  window.addEventListener('pagehide', saveCity);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') saveCity();
  });
  document.addEventListener('freeze', saveCity);

  // ---- One tab per city --------------------------------------------------------

  // A tab plays only while it holds the lock on the stored city. Another tab
  // waits until the first is closed, or asks it to save and stop and then
  // takes the lock from it. A tab that loses its lock anyway (a first tab
  // that did not answer) stops without saving: the city is the other's now.
  // Without Web Locks the page plays as it always did.
  const LockName = StorageKey;
  const TakeOverWaitMs = 3000;
  let releaseCity = () => {};

  function playWhileHoldingCity(begin) {
    const locks = navigator.locks;
    if (!locks) {
      begin();
      return;
    }
    const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(LockName) : null;
    let heldBy = null;  // the request whose lock this tab plays under
    let asked = false;  // this tab asked the one that plays to let go
    const waiting = new AbortController();

    const play = (lock, request) => {
      heldBy = request;
      waiting.abort();
      $('waiting').hidden = true;
      win.hidden = false;
      begin();
      return new Promise((resolve) => { releaseCity = resolve; });
    };
    // notGranted runs when a request that does not wait finds the lock taken.
    const ask = (options, notGranted) => {
      const request = {};
      locks.request(LockName, options, (lock) => (lock ? play(lock, request) : notGranted()))
        .catch(() => {
          // Taken from this tab, or a wait given up for a take-over.
          if (heldBy === request && !ended) endGame('elsewhere');
        });
    };
    let stealing = false;
    const takeOver = () => {
      if (heldBy || stealing) return;
      stealing = true;
      ask({ steal: true });
    };

    ask({ ifAvailable: true }, () => {
      win.hidden = true;
      $('waiting').hidden = false;
      $('takeOver').hidden = !channel;
      ask({ signal: waiting.signal });
    });

    if (!channel) return;
    channel.onmessage = (e) => {
      if (e.data === 'take over' && started && !ended) {
        saveCity();
        endGame('elsewhere');
        channel.postMessage('saved');
      } else if (e.data === 'saved' && asked) {
        takeOver();
      }
    };
    $('takeOver').addEventListener('click', () => {
      if (asked) return;
      asked = true;
      channel.postMessage('take over');
      // A tab that cannot answer (frozen) saved when it was hidden.
      setTimeout(takeOver, TakeOverWaitMs);
    });
  }

  // ---- Offline ----------------------------------------------------------------

  // The worker keeps the page's files so the game plays with no network. Only
  // a page served over http(s) may have one; without it the page plays as
  // before, online.
  function registerWorker() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  // ---- Start-up --------------------------------------------------------------

  function start() {
    names = JSON.parse(latin1(Module._VerdlowNames()));
    buildControls();
    listenToMap();
    scratch = Module._VerdlowAlloc(8);
    textsVersion = Module._VerdlowTextsVersion();
    const saved = storedCity();
    if (saved) withBytes(saved, (p, n) => Module._VerdlowStart(p, n));
    else Module._VerdlowStart(0, 0);
    redrawCanvases();
    started = true;
    sync();
    fitWindow();
    startTimers();
    // Once the game is up: the worker's fetches of the page's files then
    // hold up nothing.
    registerWorker();
  }

  Module.onRuntimeInitialized = () => playWhileHoldingCity(start);
})();
