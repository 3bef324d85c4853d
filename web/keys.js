// The keyboard: the map played by its keys under the desktop's rules, the
// palette's buttons as focus stops, and what a screen reader hears after each
// key on the map.

// page: { game, view: { frame } (the map view, once built), playing() (the
// game has started and not ended), show() (shows what the game changed),
// say(text) (tells a screen reader), choose(index) (chooses a tool, as a
// click on its button does) }. The map and the palette are listened to once they are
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
    map.addEventListener('pointerdown', () => map.classList.remove('keyed'));
    map.addEventListener('keydown', (e) => {
      map.classList.add('keyed');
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
      map.classList.remove('keyed');
      if (!page.playing()) return;
      game.mapLostFocus();
      page.show();
    });
  }

  // Each button a focus stop in the palette's order, named for assistive
  // technology; Enter or Space chooses it, as a click does.
  function listenToPalette(buttons) {
    for (const button of buttons) {
      const canvas = button.canvas;
      canvas.tabIndex = 0;
      canvas.setAttribute('role', 'button');
      canvas.setAttribute('aria-label', button.name);
      canvas.addEventListener('keydown', (e) => {
        if ((e.key !== 'Enter' && e.key !== ' ') || chord(e)) return;
        e.preventDefault();
        page.choose(Number(canvas.dataset.index));
      });
    }
  }

  return {
    // Once the game has started on the controls built from names: the map
    // takes the focus unless something else already has it. The window
    // opens looking as it always did: no focus ring yet.
    listen(names) {
      const map = page.view.frame.querySelector('canvas');
      listenToMap(names, map);
      listenToPalette(names.layout.filter((c) => c.kind === 'button')
        .map((c) => ({ canvas: document.getElementById(c.name), name: c.accessibleName })));
      if (!document.activeElement || document.activeElement === document.body) {
        map.focus({ focusVisible: false });
      }
    },
  };
}
