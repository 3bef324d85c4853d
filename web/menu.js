// The menu bar's menus: opening and moving through them with the mouse or
// the keyboard, and the File menu's commands.

// The menus of the menu bar, each opened from its title or with Alt and its
// title's letter, and moved through with the arrows, Home and End, Enter and
// the items' letters; Escape or a press elsewhere closes it. Opening one
// closes the others.
const menus = [];

// A menu: its title's and its list's ids, its Alt letter, and its items'
// letters by item id. Returns open(bool).
export function dropDown(titleId, menuId, altLetter, mnemonics) {
  const $ = (id) => document.getElementById(id);
  const list = $(menuId);
  const title = $(titleId);

  const menuItems = () => [...list.querySelectorAll('[role^=menuitem]')];
  let focusBefore = null;

  // Opening focuses the first item; closing gives the focus back to where it
  // was, when the menu had it.
  function openMenu(open) {
    if (open === !list.hidden) return;
    if (open) {
      for (const other of menus) if (other !== openMenu) other(false);
      focusBefore = document.activeElement;
    }
    const hadFocus = list.contains(document.activeElement);
    list.hidden = !open;
    title.setAttribute('aria-expanded', open ? 'true' : 'false');
    if (open) {
      menuItems()[0].focus();
    } else if (hadFocus) {
      if (focusBefore && focusBefore !== document.body && focusBefore.isConnected) focusBefore.focus();
      else document.activeElement.blur();
    }
  }
  menus.push(openMenu);

  title.addEventListener('click', () => openMenu(list.hidden));
  // An open menu takes the next press, as menus do: a press anywhere else
  // closes it and does nothing more, with every pointer. Heard first, and
  // the rest of that press (its moves, release and click) goes nowhere.
  let swallowed = null; // the pointer whose press closed the menu, until its next press
  window.addEventListener(
    'pointerdown',
    (e) => {
      swallowed = null;
      if (list.hidden || e.target.closest('.menubar')) return;
      openMenu(false);
      swallowed = e.pointerId;
      e.stopImmediatePropagation();
      e.preventDefault();
    },
    true,
  );
  const ofThatPress = (e) => {
    if (swallowed === null) return false;
    if (e.type === 'click' || e.type === 'contextmenu') return e.detail > 0 || e.type === 'contextmenu';
    if (e.pointerId !== undefined && e.pointerId !== swallowed) return false;
    return e.type !== 'pointermove' || e.buttons !== 0;
  };
  for (const type of ['pointermove', 'pointerup', 'pointercancel', 'click', 'contextmenu', 'mousedown', 'mouseup']) {
    window.addEventListener(
      type,
      (e) => {
        if (!ofThatPress(e)) return;
        e.stopImmediatePropagation();
        if (e.cancelable && type !== 'pointerup') e.preventDefault();
      },
      true,
    );
  }
  document.addEventListener('keydown', (e) => {
    if (e.altKey && e.key.toLowerCase() === altLetter) {
      e.preventDefault();
      openMenu(true);
      return;
    }
    if (list.hidden) return;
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
  return openMenu;
}

// Whether a menu of the menu bar is open: its keys are the menu's.
export const menuOpen = () => document.querySelector('.menubar [role=menu]:not([hidden])') !== null;

// A city offered in place of the one in play (the game's offer for an
// imported file or a shared link): its refusal said, or its question asked
// and the city played only on yes. played(saved, warned) runs after a yes,
// before the page shows the city; warned: storage had said it fails before.
// page: as listenToFileMenu's.
export function offerCity(page, offer, played = () => {}) {
  if (!offer.ask) {
    page.notice(offer.sentence);
    return;
  }
  page.ask(offer.sentence, (yes) => {
    if (!yes) {
      page.game.answerImport(false);
      return;
    }
    const warned = page.storage.warned();
    const saved = page.game.answerImport(true);
    played(saved, warned);
    page.show();
    if (!saved) page.storage.failed();
  });
}

// page: { game, storage, names() (the game's names, once started),
// playing() (the game has started and not ended), ask(question, then)
// (asks, and hands the answer to then unless the city went to another tab
// while the question was open), show() (shows what the game changed),
// notice(message, lasting), exit() (ends the game without saving),
// openHistory(), shareCity() }.
export function listenToFileMenu(page) {
  const game = page.game;
  const storage = page.storage;
  const $ = (id) => document.getElementById(id);
  const openMenu = dropDown('mnuFile', 'fileMenu', 'f', {
    n: 'mnuNew',
    i: 'mnuImport',
    p: 'mnuExport',
    h: 'mnuHistory',
    s: 'mnuShare',
    e: 'mnuExit',
  });

  function command(id, run) {
    $(id).addEventListener('click', () => {
      openMenu(false);
      if (page.playing()) run();
    });
  }

  // Every layer, the labels and the caption follow a city brought into play.
  function afterCityCommand(saved) {
    page.show();
    if (!saved) storage.failed();
  }

  command('mnuNew', () => {
    page.ask(page.names().newCityQuestion, (yes) => {
      if (yes) afterCityCommand(game.newCity());
    });
  });

  // Import: the game refuses the file or asks its question; the page only
  // reads the file, says which, and passes the answer on.
  command('mnuImport', () => $('importFile').click());
  $('importFile').addEventListener('change', () => {
    const input = $('importFile');
    const file = input.files[0];
    input.value = '';
    if (!file || !page.playing()) return;
    // What follows a city's bytes is never read.
    file
      .slice(0, page.names().saveSize)
      .arrayBuffer()
      .then(
        (buffer) => {
          if (!page.playing()) return;
          const offer = game.offerImport(file.name, new Uint8Array(buffer));
          offerCity(page, offer, (saved, warned) => {
            // The first warning about storage says more than the import's success.
            if (saved || warned) page.notice(`Imported ${file.name}.`, 4000);
          });
        },
        (error) => {
          page.notice(
            `${file.name} could not be read (${error.message || error.name}); ` + 'the city in play is unchanged.',
          );
        },
      );
  });

  command('mnuExport', () => {
    const bytes = game.exportCity();
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = 'save.bin';
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  });

  command('mnuHistory', () => page.openHistory());
  command('mnuShare', () => page.shareCity());

  // Exit ends the game at once, without saving; a tab waiting for the city
  // may play it.
  command('mnuExit', () => page.exit());
}
