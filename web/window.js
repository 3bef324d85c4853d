// The window on the page: its controls built from the game's layout table,
// the map, the pictures and the texts the game writes drawn into them, and
// the notice over the page.

export function makeWindow(game) {
  const $ = (id) => document.getElementById(id);
  const content = $('content');
  const toolLine = $('toolLine');

  // ---- The controls, placed as the game's layout table says ---------------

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
    // Within its frame, so that it never runs into the next frame's.
    title.style.maxWidth = w - 2 + 'px';
    title.room = w - 4;
    frame.append(box, title);
    parent.append(frame);
    return frame;
  }

  function makeLabel(parent, c) {
    const label = place(document.createElement('div'), c.x, c.y, c.w, c.h);
    label.id = c.name;
    label.className = 'label' + (c.bordered ? ' bordered' : '') + (c.titleFont ? ' title-font' : '');
    label.dataset.hides = c.hides ? '1' : '0';
    if (c.colour) label.style.color = readable(c.colour);
    label.textContent = c.caption;
    // The room for its text, from the table rather than the page: reading
    // it from the page would lay the page out once per label.
    label.room = c.w - (c.bordered ? 2 : 0) - 2;
    if (c.spokenCaption) {
      // Heard just before the value: "Population" then "28".
      const said = document.createElement('span');
      said.className = 'unseen';
      said.textContent = c.spokenCaption;
      parent.append(said);
    }
    parent.append(label);
    return label;
  }

  // A text colour of the table, darkened as far as it takes to read at 4.5:1
  // on the window's light face (the year before's income is grey).
  const luminance = (rgb) =>
    rgb.reduce((sum, v, i) => {
      const c = v / 255;
      return sum + [0.2126, 0.7152, 0.0722][i] * (c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4));
    }, 0);
  let face = null; // the face's luminance, read once
  function readable(colour) {
    if (face === null) face = luminance(getComputedStyle($('window')).backgroundColor.match(/\d+/g).map(Number));
    let rgb = [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
    while (rgb.some((v) => v > 0) && (face + 0.05) / (luminance(rgb) + 0.05) < 4.5) {
      rgb = rgb.map((v) => Math.max(0, v - 1));
    }
    return `rgb(${rgb.join(', ')})`;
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
    canvas.dataset.index = String(c.tool);
    canvas.title = c.tooltip;
    parent.append(canvas);
    return canvas;
  }

  // The map's size, from the game's names.
  let map = null;
  const view = { frame: null, canvas: null, width: 0 }; // the map view, frame included
  let mapCanvas = null;
  const buttons = []; // by tool, with the handle of each one's picture
  const pictures = []; // the caption pictures: canvas and handle
  const labels = {}; // the labels the game writes, by name

  // Builds every control from the game's table, in its order (a frame
  // before what sits in it).
  function build(names) {
    map = names.map;
    fontStepsByFace = names.labelFontSteps;
    const made = { '': content };
    for (const c of names.layout) {
      const parent = made[c.parent];
      if (c.kind === 'map') {
        // The map handles its own moves: its frame is the one control
        // without a say on the cursor.
        mapCanvas = makeSunken(parent, c.name + 'Frame', c.name, c.x, c.y, c.w, c.h, null);
        view.frame = $(c.name + 'Frame');
        view.canvas = mapCanvas;
        view.width = c.w;
      } else if (c.kind === 'frame') {
        made[c.name] = makeFrame(parent, c.name, c.caption, c.x, c.y, c.w, c.h);
      } else if (c.kind === 'label') {
        const label = makeLabel(parent, c);
        if (c.shows) labels[c.name] = label;
      } else if (c.kind === 'picture') {
        const canvas = makeSunken(parent, c.name, c.name + 'Picture', c.x, c.y, c.w, c.h, c.hides);
        pictures.push({ canvas, picture: c.picture });
      } else if (c.kind === 'button') {
        buttons[c.tool] = { canvas: makeButton(parent, c), picture: c.picture, tooltip: c.tooltip };
      }
    }
    mapSource.width = map.w;
    mapSource.height = map.h;
    for (const label of content.querySelectorAll('.label')) fitText(label, fontSteps(label));
    for (const title of content.querySelectorAll('.frame-title')) {
      fitText(title, fontStepsByFace.plain);
    }
  }

  // Tries the game's font sizes for a label, largest first, until its text
  // fits its box, as the desktop does: the boxes were laid out for a narrow
  // font. The last size stays whether it fits or not.
  // Text is measured on a canvas, never on the page, so fitting lays nothing
  // out; each face's weight and family are read from the style once, and
  // each width measured once.
  const measure = document.createElement('canvas').getContext('2d');
  const faceOf = (label) => (label.classList.contains('title-font') ? 'title' : 'plain');
  const fontSteps = (label) => fontStepsByFace[faceOf(label)];
  let fontStepsByFace = { plain: [11], title: [9] };
  const fonts = {};
  const widths = new Map();
  let measuredFont = '';
  function textWidth(font, text) {
    const key = font + '\n' + text;
    let width = widths.get(key);
    if (width === undefined) {
      // Setting a font parses it, even the one already set.
      if (font !== measuredFont) measure.font = measuredFont = font;
      width = measure.measureText(text).width;
      widths.set(key, width);
    }
    return width;
  }
  function fitText(label, steps) {
    const face = faceOf(label);
    if (!fonts[face]) {
      const style = getComputedStyle(label);
      fonts[face] = { weight: style.fontWeight, family: style.fontFamily };
    }
    const font = fonts[face];
    let px = steps[steps.length - 1];
    for (const step of steps.slice(0, -1)) {
      if (textWidth(`${font.weight} ${step}px ${font.family}`, label.textContent) <= label.room) {
        px = step;
        break;
      }
    }
    label.style.fontSize = px + 'px';
  }

  // ---- What the game wrote ---------------------------------------------------

  function showTexts() {
    const changed = game.changedTexts();
    if (!changed) return;
    if (changed.caption !== undefined) {
      $('Caption').textContent = changed.caption;
      document.title = changed.caption;
    }
    for (const name in changed.labels) {
      const label = labels[name];
      label.textContent = changed.labels[name];
      fitText(label, fontSteps(label));
    }
    if (changed.notice) notice(changed.notice);
    if (changed.refusal) {
      toolSays.refusal = changed.refusal;
      showToolLine();
      // A key's own sentence says it already.
      if (!spoken.textContent.includes(changed.refusal)) say(changed.refusal);
    }
  }

  // What a screen reader hears: the page's one status. It speaks a live
  // region only when its text changes, so a sentence said twice in a row
  // (Enter again on taken land) ends the second time in a no-break space.
  const spoken = $('spoken');
  let lastSaid = '';
  let again = false;
  function say(text) {
    again = text === lastSaid && !again;
    lastSaid = text;
    spoken.textContent = again ? text + '\u00a0' : text;
  }

  let canvasStep = 1; // how many canvas pixels each game pixel has
  let mapStep = 0; // the map's own step while it is zoomed; 0 for the window's
  const mapCanvasStep = () => mapStep || canvasStep;
  let drawn = false; // the canvases hold the game's pictures
  let mapContext = null;
  // The map at its own size, where the game's rows land; the map canvas
  // shows it at the canvas step.
  const mapSource = document.createElement('canvas');
  const mapSourceContext = mapSource.getContext('2d', { alpha: false });

  // Copies rows [first, end) of the map's own picture to the map canvas.
  function showMapRows(first, end) {
    const k = mapCanvasStep();
    mapContext.drawImage(mapSource, 0, first, map.w, end - first, 0, first * k, map.w * k, (end - first) * k);
  }

  // Puts the rows of the map that changed since the last frame to the canvas.
  function showMap() {
    game.mapRows((image, first, end) => {
      mapSourceContext.putImageData(image, 0, 0, 0, first, map.w, end - first);
      showMapRows(first, end);
    });
    drawRing();
  }

  // The keyboard cell's ring, drawn over the map's picture while the map is
  // played by keys; the rows under the last one drawn come back from the
  // map's own picture when it moves or goes.
  let ringOn = false;
  let ringRows = null; // [first, end, x] of the ring last drawn
  const hex = (rgb) => '#' + rgb.toString(16).padStart(6, '0');
  function drawRing() {
    if (!mapContext) return;
    const ring = ringOn ? game.keyboardRing() : null;
    const rows = ring ? [ring.y - map.frame, ring.y - map.frame + ring.h, ring.x] : null;
    if (ringRows && (!rows || rows.some((v, i) => v !== ringRows[i]))) showMapRows(ringRows[0], ringRows[1]);
    ringRows = rows;
    if (!ring) return;
    const k = mapCanvasStep();
    const box = (x, y, w, h, colour) => {
      mapContext.fillStyle = colour;
      mapContext.fillRect(x, y, w, k);
      mapContext.fillRect(x, y + h - k, w, k);
      mapContext.fillRect(x, y, k, h);
      mapContext.fillRect(x + w - k, y, k, h);
    };
    const x = (ring.x - map.frame) * k,
      y = rows[0] * k,
      w = ring.w * k,
      h = ring.h * k;
    box(x, y, w, h, hex(ring.dark));
    box(x + k, y + k, w - 2 * k, h - 2 * k, hex(ring.light));
  }

  // Sizes a canvas to hold a w x h picture at the canvas step, shown at
  // w x h page pixels in the window; sizing clears it and its settings.
  function sizeCanvas(canvas, w, h, step = canvasStep) {
    canvas.width = w * step;
    canvas.height = h * step;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    const context = canvas.getContext('2d');
    context.imageSmoothingEnabled = false;
    return context;
  }

  const stepUp = document.createElement('canvas');
  function showPixels(canvas, pixels, w, h) {
    const image = new ImageData(pixels, w, h);
    // A tool in the phone's tray has a whole device step of its own, and its
    // size on the page, from the phone's layout (web/phone.js): its canvas
    // holds the picture at its own size, and the browser shows each pixel as
    // a block of whole device pixels.
    if (canvas.dataset.phoneStep && document.body.classList.contains('phone-layout')) {
      canvas.width = w;
      canvas.height = h;
      return canvas.getContext('2d').putImageData(image, 0, 0);
    }
    const context = sizeCanvas(canvas, w, h);
    if (canvasStep === 1) return context.putImageData(image, 0, 0);
    stepUp.width = w;
    stepUp.height = h;
    stepUp.getContext('2d').putImageData(image, 0, 0);
    context.drawImage(stepUp, 0, 0, w * canvasStep, h * canvasStep);
  }

  function drawPicture(canvas, which, border) {
    const picture = game.picture(which);
    if (!picture) return;
    const pixels = picture.pixels;
    const w = picture.w;
    const h = picture.h;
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

  // Every canvas again: at start-up, and after the canvas step changed.
  function redraw() {
    for (const p of pictures) drawPicture(p.canvas, p.picture, false);
    drawButtons();
    drawMap();
    drawn = true;
  }

  function drawMap() {
    mapContext = sizeCanvas(mapCanvas, map.w, map.h, mapCanvasStep());
    showMapRows(0, map.h);
    ringRows = null;
    drawRing();
  }

  // The buttons, the chosen one pressed, and under the window the chosen
  // tool's name and price from its button's tooltip, for players with no
  // mouse to hover.
  function drawButtons() {
    for (let i = 0; i < buttons.length; ++i) {
      const chosen = game.chosen(i);
      drawPicture(buttons[i].canvas, buttons[i].picture, chosen);
      buttons[i].canvas.setAttribute('aria-pressed', String(chosen));
      if (chosen && toolSays.tool !== buttons[i].tooltip) {
        toolSays.tool = buttons[i].tooltip;
        toolSays.refusal = '';
      }
    }
    showToolLine();
  }

  // The tool line says what a tap on the map does: the chosen tool, or in
  // Bulldoze mode what clears, and until the first build how to build; after
  // a refused build, until the next press or tool, why it was refused.
  const toolSays = { tool: '', hint: false, bulldozing: false, refusal: '' };
  function showToolLine() {
    toolLine.textContent = toolSays.refusal
      ? toolSays.refusal
      : toolSays.bulldozing
        ? 'Tap a cell to see it, tap it again to clear it'
        : toolSays.hint
          ? 'Tap a cell to see it, tap it again to build'
          : toolSays.tool;
  }

  function setStep(step) {
    if (step === canvasStep) return;
    canvasStep = step;
    if (drawn) redraw();
  }

  function setMapStep(step) {
    const was = mapCanvasStep();
    mapStep = step;
    if (drawn && mapCanvasStep() !== was) drawMap();
  }

  // ---- The notice over the page ----------------------------------------------

  // Shows a message over the page until the player's next press, key or
  // command, or for lasting milliseconds; never longer than NoticeMs, since
  // on a phone held sideways it covers the tool line. A message that comes
  // while another is still up joins it (at start-up, a damaged save and
  // storage that refuses the city), and both stay the longest time.
  const NoticeMs = 10000;
  let noticeTimer = 0;
  function notice(message, lasting) {
    const box = $('notice');
    const joins = !box.hidden && box.textContent !== '' && box.textContent !== message;
    box.textContent = joins ? `${box.textContent} ${message}` : message;
    if (joins) lasting = NoticeMs;
    box.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(hideNotice, Math.min(lasting || NoticeMs, NoticeMs));
  }
  function hideNotice() {
    clearTimeout(noticeTimer);
    $('notice').hidden = true;
  }
  // A press on the window's controls or a key of the map begins anew: a
  // refusal it brings says so again.
  function forgetRefusal() {
    if (!toolSays.refusal) return;
    toolSays.refusal = '';
    showToolLine();
  }
  content.addEventListener('pointerdown', forgetRefusal, true);
  content.addEventListener(
    'keydown',
    (e) => {
      if (game.mapKeyNamed(e.key, e.ctrlKey, e.altKey, e.metaKey) !== null) forgetRefusal();
    },
    true,
  );
  // Heard before anything the action does, which may bring a notice of its own.
  for (const type of ['pointerdown', 'keydown', 'click']) window.addEventListener(type, hideNotice, true);

  return {
    content,
    view,
    build,
    redraw,
    drawButtons,
    setStep,
    setMapStep,
    say,
    // What the tool line is to say besides the tool: { hint, bulldozing,
    // refusal }.
    toolLineSays(says) {
      Object.assign(toolSays, says);
      showToolLine();
    },
    // What the game changed: texts, then the map.
    show() {
      showTexts();
      showMap();
    },
    notice,
    hideNotice,
    showRing(on) {
      ringOn = on;
      drawRing();
    },
  };
}
