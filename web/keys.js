// The keyboard: the map played by its keys under the desktop's rules, the
// palette as one focus stop moved through by the arrows, and what a screen
// reader hears after each key on the map.

// page: { game, view: { frame } (the map view, once built), playing() (the
// game has started and not ended), show() (shows what the game changed),
// say(text) (tells a screen reader), choose(index) (chooses a tool, as a
// click on its button does), showRing(on) (rings the keyboard cell over the
// map, or not) }. The map and the palette are listened to once they are
// built (listen).
export function listenToKeys(page) {
  const game = page.game;
  const say = page.say;

  // The map's keys are the game's (its key table, and a key with Ctrl, Alt
  // or Meta is never the map's); a key that composes text is the browser's.
  const mapKeyOf = (e) => (e.isComposing ? null : game.mapKeyNamed(e.key, e.ctrlKey, e.altKey, e.metaKey));
  const chord = (e) => e.altKey || e.ctrlKey || e.metaKey || e.isComposing;

  function listenToMap(names, map) {
    map.tabIndex = 0;
    map.setAttribute('role', 'application');
    map.setAttribute('aria-label', names.map.spokenName);
    // The map opens with the focus and no ring (see listen); a key shows the
    // ring, a press of the pointer hides it again.
    const keyed = (on) => {
      map.classList.toggle('keyed', on);
      page.showRing(on);
    };
    map.addEventListener('pointerdown', () => keyed(false));
    map.addEventListener('keydown', (e) => {
      keyed(true);
      const key = mapKeyOf(e);
      if (key === null) return;
      // Arrows and Space would scroll, Backspace might go back.
      e.preventDefault();
      if (!page.playing()) return;
      say(game.mapKey(key, e.shiftKey));
      page.show();
    });
    // A paint stroke ends when Shift comes up, or with the focus: the game
    // ends it then (Shift may come up elsewhere, after Shift+Tab).
    map.addEventListener('keyup', (e) => {
      if (e.key !== 'Shift' || !page.playing()) return;
      game.shiftReleased();
      page.show();
    });
    map.addEventListener('blur', () => {
      keyed(false);
      if (!page.playing()) return;
      game.mapLostFocus();
      page.show();
    });
  }

  // The palette is one focus stop: the arrows, Home and End move it through
  // the groups as the game orders them, Enter or Space chooses, as a click
  // does, and Escape goes back to the map. A tool chosen by the pointer
  // gives the keys back to the map and takes the stop.
  function listenToPalette(buttons, steps, map, first) {
    const byTool = new Map(buttons.map((b) => [Number(b.canvas.dataset.index), b.canvas]));
    // Nothing to add to a name that says the tool, its look and its price
    // (the tooltip would be read again as the description otherwise).
    const none = document.createElement('span');
    none.id = 'noDescription';
    none.hidden = true;
    document.body.append(none);
    const stop = (tool, focus) => {
      for (const [t, canvas] of byTool) canvas.tabIndex = t === tool ? 0 : -1;
      if (focus) byTool.get(tool).focus();
    };
    for (const button of buttons) {
      const canvas = button.canvas;
      const tool = Number(canvas.dataset.index);
      canvas.setAttribute('role', 'button');
      canvas.setAttribute('aria-label', button.name);
      canvas.setAttribute('aria-describedby', none.id);
      canvas.addEventListener('keydown', (e) => {
        if (chord(e) || e.shiftKey) return;
        if (e.key === 'Enter' || e.key === ' ') {
          e.preventDefault();
          page.choose(tool);
        } else if (e.key === 'Escape') {
          e.preventDefault();
          map.focus();
        } else if (steps[e.key]) {
          e.preventDefault();
          stop(steps[e.key][tool], true);
        }
      });
      canvas.addEventListener('click', (e) => {
        if (e.detail === 0) return;
        stop(tool, false);
        map.focus({ focusVisible: false });
      });
    }
    stop(first, false);
  }

  return {
    // Once the game has started on the controls built from names.
    listen(names) {
      const map = page.view.frame.querySelector('canvas');
      listenToMap(names, map);
      const first = names.toolGroups[0].tools[0];
      const buttons = names.layout
        .filter((c) => c.kind === 'button')
        .map((c) => ({ canvas: document.getElementById(c.name), name: c.accessibleName }));
      listenToPalette(buttons, names.paletteSteps, map, first);
    },
    // The map takes the focus unless something else already has it. The
    // window opens looking as it always did: no focus ring yet. Focusing
    // lays the page out, so it waits for the first frame, which does.
    focusMap() {
      const map = page.view.frame.querySelector('canvas');
      if (!document.activeElement || document.activeElement === document.body) {
        map.focus({ focusVisible: false });
      }
    },
  };
}
