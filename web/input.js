// Mouse and touch: raw pointer facts to the game's pointer rules, a touch
// that never buys or clears by accident, two fingers that zoom the map, and
// the palette's buttons.

// page: { game, content, view: { frame, width } (the map view, once built),
// zoom (the map's), playing() (the game has started and not ended), show()
// (shows what the game changed), drawButtons(), toolLineSays({ hint,
// bulldozing }) }. Listens to the page at once; the map is listened to once
// it is built (listenToMap).
export function listenToPointer(page) {
  const game = page.game;
  const content = page.content;
  const view = page.view;
  const zoom = page.zoom;
  // A touch held this long is a look: lifting it builds or clears nothing.
  const TapMs = 500;
  // A finger that moves further than this (in page pixels) paints, or on a
  // zoomed map pans it.
  const TouchSlop = 6;
  // A second tap this soon after the first, and this close, is a double tap:
  // it zooms, as on every phone's map, and builds nothing.
  const DoubleTapMs = 300;
  const DoubleTapPx = 30;

  let names = null; // the game's names, once the map is listened to

  // The map view's own coordinates of a pointer event, its frame included:
  // the view's top left is (0, 0), whatever the window's scale, and a point
  // over the zoomed map is over the map pixel shown there.
  const viewPoint = (e) => zoom.viewPoint(e.clientX, e.clientY);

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
    if (!page.playing()) return;
    game.pointer(names.pointer[fact], button, held, x, y);
    page.show();
  }

  let touch = null;

  // A mouse press belongs to the control it began on until its last button
  // is up, wherever the pointer goes, as under the desktop's pointer grab:
  // the map takes no part in a press made elsewhere, and the moves of that
  // press count as over the control pressed.
  let pressedOn = null;
  window.addEventListener(
    'pointerdown',
    (e) => {
      pressedOn = e.target;
    },
    true,
  );
  window.addEventListener(
    'pointermove',
    (e) => {
      if (e.buttons === 0) pressedOn = null;
    },
    true,
  );
  const pressedElsewhere = (e) => e.pointerType !== 'touch' && pressedOn !== null && !view.frame.contains(pressedOn);

  // Moves over the other controls hide the placement cursor; the caption
  // pictures and the palette's captions swallow them.
  function movedOver(target) {
    const owner = target.closest('[data-hides]');
    if (owner && owner.dataset.hides === '1') report('overOtherControl', 0, 0, 0, 0);
  }

  // The map's frame takes the pointer for the map.
  function listenToMap(gameNames) {
    names = gameNames;
    const mapFrame = view.frame;
    mapFrame.addEventListener('pointerdown', (e) => {
      e.stopPropagation();
      if (e.pointerType === 'touch') return touchDown(e);
      const pt = viewPoint(e);
      mapFrame.setPointerCapture(e.pointerId);
      report('down', buttonCode(e.button), heldCodes(e.buttons), pt.x, pt.y);
    });

    mapFrame.addEventListener('pointermove', (e) => {
      e.stopPropagation();
      if (e.pointerType === 'touch' && pinch && pinch.includes(e.pointerId)) {
        mapFingers.set(e.pointerId, pagePoint(e));
        return pinchMove();
      }
      if (e.pointerType === 'touch') return touchMove(e);
      if (e.buttons !== 0 && pressedElsewhere(e)) return movedOver(pressedOn);
      const pt = viewPoint(e);
      // A second button pressed or released while one is held comes as a move.
      if (e.button >= 0) {
        const fact = e.buttons & domBit(e.button) ? 'down' : 'up';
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

    // Fingers over the map never zoom or pan the page: touch-action none
    // says so, and these tell browsers that heed it less.
    mapFrame.addEventListener(
      'touchmove',
      (e) => {
        if (e.cancelable) e.preventDefault();
      },
      { passive: false },
    );
    mapFrame.addEventListener('gesturestart', (e) => e.preventDefault());

    mapFrame.addEventListener('contextmenu', (e) => e.preventDefault());
    // The middle button would start the browser's scrolling.
    mapFrame.addEventListener('mousedown', (e) => {
      if (e.button === 1) e.preventDefault();
    });
  }

  // ---- Touch ----------------------------------------------------------------
  //
  // A touch never buys or clears by accident. A finger on a cell shows it as
  // a hovering mouse does (the cursor and the Status panel): a tap only
  // looks, and a tap on the cell already shown builds there, or in Bulldoze
  // mode clears it; a quick second tap zooms instead. A finger dragged paints
  // from where it touched, but on a zoomed map it pans unless it began on the
  // cell shown; one held still only looks, and so does one dragged after it
  // was held or in Bulldoze mode, showing the cells it passes. Two fingers on
  // the map pinch and pan it; a second finger anywhere ends what the first
  // began, and nothing plays again until all are lifted.
  const SecondFingerMs = 150; // a drag this young may be the start of a pinch

  let shownCell = ''; // the cell the last tap showed
  const fingers = new Set();
  const mapFingers = new Map(); // the fingers that landed on the map, where they are
  let manyFingers = false;
  let pinch = null; // the two fingers that pinch the map, by id
  let bulldozing = false;
  let hinted = false; // the hint on how to build was given this session
  let lastTap = null; // { at, x, y }: when and where the last tap ended
  let pendingPress = 0; // the build or clearing of a tap, until no double tap came

  const cellOf = (x, y) => {
    const c = names.map.cell,
      f = names.map.frame;
    return `${Math.floor((x - f) / c)},${Math.floor((y - f) / c)}`;
  };
  const pagePoint = (e) => ({ x: e.clientX, y: e.clientY });

  // As the left button (or the right one) would: a press, then its release.
  function press(button, x, y) {
    report('down', button, button, x, y);
    report('up', button, 0, x, y);
  }

  // The first build or clearing shows the tool line the hint gave way to.
  function acted() {
    if (hinted) page.toolLineSays({ hint: false });
  }

  function touchDown(e) {
    if (touch || manyFingers) return;
    const pt = viewPoint(e),
      x = pt.x,
      y = pt.y;
    if (!game.onMap(x, y)) return;
    view.frame.setPointerCapture(e.pointerId);
    const cell = cellOf(x, y);
    touch = {
      id: e.pointerId,
      from: pagePoint(e),
      x0: x,
      y0: y,
      cell,
      shown: cell === shownCell,
      mode: 'wait',
      path: [],
      young: true,
      hold: 0,
      grace: 0,
    };
    report('move', 0, 0, x, y);
    touch.hold = setTimeout(() => {
      if (touch && touch.mode === 'wait') touch.mode = 'held';
    }, TapMs);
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
    acted();
    report('down', left, left, touch.x0, touch.y0);
    for (const p of touch.path) report('move', 0, left, p.x, p.y);
    touch.path = [];
  }

  function touchMove(e) {
    if (!touch || e.pointerId !== touch.id) return;
    const pt = viewPoint(e);
    const still = touch.mode === 'wait' || touch.mode === 'held';
    if (still && Math.hypot(e.clientX - touch.from.x, e.clientY - touch.from.y) > TouchSlop) {
      clearTimeout(touch.hold);
      // A finger held first, or any in Bulldoze mode, looks along its way.
      touch.mode = bulldozing || touch.mode === 'held' ? 'look' : 'moved';
      if (touch.mode === 'moved' && zoom.zoomed() && !touch.shown) {
        touch.mode = 'pan';
        zoom.dragStart(touch.from);
        report('overOtherControl', 0, 0, 0, 0);
      }
    }
    if (touch.mode === 'pan') {
      zoom.dragMove(pagePoint(e));
    } else if (touch.mode === 'moved') {
      touch.path.push(pt);
      if (!touch.young) startPaint();
    } else if (touch.mode === 'paint') {
      report('move', 0, names.buttons.left, pt.x, pt.y);
    } else if (touch.mode === 'look') {
      touch.cell = cellOf(pt.x, pt.y);
      report('move', 0, 0, pt.x, pt.y);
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
    if (t.mode === 'pan') zoom.pinchEnd();
  }

  function touchUp(e) {
    if (!touch || e.pointerId !== touch.id) return;
    if (touch.mode === 'moved') startPaint();
    const t = takeTouch();
    if (t.mode === 'pan') {
      zoom.pinchEnd();
      shownCell = '';
      return;
    }
    const at = pagePoint(e);
    const tap = t.mode === 'wait';
    const now = performance.now();
    const double =
      tap &&
      lastTap !== null &&
      now - lastTap.at < DoubleTapMs &&
      Math.hypot(at.x - lastTap.x, at.y - lastTap.y) < DoubleTapPx;
    lastTap = tap && !double ? { at: now, x: at.x, y: at.y } : null;
    if (double) {
      clearTimeout(pendingPress);
      zoom.stepAt(at);
      shownCell = '';
      report('overOtherControl', 0, 0, 0, 0);
      return;
    }
    if (t.mode === 'paint') {
      const pt = viewPoint(e);
      report('up', names.buttons.left, 0, pt.x, pt.y);
    } else if (tap && t.shown) {
      // Only once no second tap came: that one would make it a double tap.
      const button = bulldozing ? names.buttons.right : names.buttons.left;
      clearTimeout(pendingPress);
      pendingPress = setTimeout(() => {
        acted();
        press(button, t.x0, t.y0);
      }, DoubleTapMs);
    }
    // A tap, a held finger or a look shows the cell it ended on.
    if (t.mode !== 'paint') shownCell = t.cell;
  }

  // Two fingers on the map, and no others when they landed: the map follows
  // them until either is lifted.
  const pinchMove = () => zoom.pinchMove(mapFingers.get(pinch[0]), mapFingers.get(pinch[1]));

  // Every finger on the page is counted, wherever it lands. One that lands
  // off the map (choosing another tool, say) ends the look: the cell is shown
  // again, with that tool's cursor, before a tap builds there.
  window.addEventListener(
    'pointerdown',
    (e) => {
      if (e.pointerType !== 'touch') return;
      if (!hinted && page.playing()) {
        hinted = true;
        page.toolLineSays({ hint: true });
      }
      const onMap = view.frame !== null && view.frame.contains(e.target);
      if (!onMap) shownCell = '';
      fingers.add(e.pointerId);
      if (onMap) mapFingers.set(e.pointerId, pagePoint(e));
      if (fingers.size > 1) {
        manyFingers = true;
        dropTouch();
      }
      if (pinch || fingers.size !== 2 || mapFingers.size !== 2 || !page.playing()) return;
      pinch = [...mapFingers.keys()];
      zoom.pinchStart(mapFingers.get(pinch[0]), mapFingers.get(pinch[1]));
      // The cell the first finger showed is shown no more.
      report('overOtherControl', 0, 0, 0, 0);
    },
    true,
  );
  for (const type of ['pointerup', 'pointercancel']) {
    window.addEventListener(
      type,
      (e) => {
        if (e.pointerType !== 'touch') return;
        fingers.delete(e.pointerId);
        mapFingers.delete(e.pointerId);
        if (pinch && pinch.includes(e.pointerId)) {
          pinch = null;
          zoom.pinchEnd();
        }
        if (fingers.size === 0) manyFingers = false;
      },
      true,
    );
  }

  // Bulldoze mode: a tap on the cell shown clears it, as the right button
  // does. Choosing a tool ends it.
  const bulldozeButton = document.getElementById('bulldoze');
  function setBulldozing(on) {
    bulldozing = on;
    bulldozeButton.setAttribute('aria-pressed', on ? 'true' : 'false');
    page.toolLineSays({ bulldozing: on });
  }
  bulldozeButton.addEventListener('click', () => {
    if (page.playing()) setBulldozing(!bulldozing);
  });

  content.addEventListener('pointermove', (e) => {
    movedOver(e.buttons !== 0 && pressedElsewhere(e) ? pressedOn : e.target);
  });

  // Choosing a tool, by a click or a key, ends the Bulldoze mode.
  function choose(index) {
    if (!page.playing()) return;
    game.select(index);
    setBulldozing(false);
    page.drawButtons();
    page.show();
  }
  // On the window, not the content area: on a touch screen the buttons sit
  // in the phone's tray beside it.
  content.parentNode.addEventListener('click', (e) => {
    const button = e.target.closest('.selector');
    if (button && e.button === 0) choose(Number(button.dataset.index));
  });

  return { listenToMap, choose };
}
