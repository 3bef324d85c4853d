// The page's arrangement for a finger: under a coarse pointer the desktop
// window's controls are laid out again for the hand. The map takes the
// width at whole device-pixel steps, the
// Status panel and the city's figures stand beside or below it at a size
// whose text reads at 12 page pixels or more, and the tools sit in a tray
// of touch targets in the palette's groups. The tool line with Bulldoze
// stays at the bottom of the screen, the File menu at the top.
import { pixelScale } from './fit.js';

// A touch target's least side, in page pixels.
export const TargetPx = 44;
// The window's smallest label text is 8 pixels: shown at this scale or more
// it reads at 12.
const StatusLeastScale = 1.5;

// The least scale from StatusLeastScale up that gives each game pixel of the
// Status panel's pictures a whole number of device pixels.
function statusScale(ratio) {
  return Math.ceil(StatusLeastScale * ratio - 1e-9) / ratio;
}

export const phoneWanted = () => matchMedia('(pointer: coarse)').matches;

// The smallest whole step that shows a picture of size game pixels at
// TargetPx page pixels or more: { device, css } per game pixel.
function targetStep(size) {
  const ratio = window.devicePixelRatio || 1;
  const device = Math.ceil((TargetPx * ratio) / size - 1e-9);
  return { device, css: device / ratio };
}

// win: the window; names: the game's names, once its controls are built;
// view: the map view { frame, width }. Returns { active(), arrange(),
// mapScale() }: arrange lays the controls out for the screen as it is now
// and returns the map's pixelScale.
export function makePhoneLayout(win, toolBar) {
  const $ = (id) => document.getElementById(id);
  let made = null; // the boxes the controls moved into

  // The status box holds the Status frame and the figures under it, at
  // their window places shifted to the box's corner.
  const StatusNames = ['Frame4', 'LBLPPOP', 'LBLLYI', 'lblPOP', 'lblINCOME', 'lblINCOME2'];
  const StatusBox = { x: 392, y: 2, w: 145, h: 271 };

  function make(names) {
    const content = $('content');
    const mapBox = document.createElement('div');
    mapBox.className = 'phone-map';
    const statusBox = document.createElement('div');
    statusBox.className = 'phone-status';
    const statusInner = document.createElement('div');
    statusInner.className = 'phone-status-inner';
    statusBox.append(statusInner);
    const tray = document.createElement('div');
    tray.className = 'phone-tray';
    tray.setAttribute('role', 'group');
    tray.setAttribute('aria-label', 'Tools');
    const groups = names.toolGroups.map((g) => {
      const group = document.createElement('div');
      group.className = 'phone-group';
      group.setAttribute('role', 'group');
      group.setAttribute('aria-label', g.name);
      const title = document.createElement('div');
      title.className = 'phone-group-title';
      title.textContent = g.name;
      title.setAttribute('aria-hidden', 'true');
      const row = document.createElement('div');
      row.className = 'phone-group-row';
      group.append(title, row);
      tray.append(group);
      return { row, tools: g.tools };
    });
    const phone = document.createElement('div');
    phone.id = 'phone';
    phone.className = 'phone';
    // The map stays; the tools and the Status panel scroll beside or below it.
    const rest = document.createElement('div');
    rest.className = 'phone-rest';
    rest.append(tray, statusBox);
    phone.append(mapBox, rest);
    content.after(phone);
    made = { mapBox, statusBox, statusInner, tray, groups, phone, home: new Map() };
  }

  // Moves an element into a box, remembering where it came from.
  function move(el, to) {
    if (!made.home.has(el)) made.home.set(el, { parent: el.parentNode, next: el.nextSibling });
    to.append(el);
  }
  function moveHome() {
    // In reverse, so each goes back before the sibling it had.
    for (const [el, { parent, next }] of [...made.home].reverse()) parent.insertBefore(el, next);
    made.home.clear();
  }

  let on = false;
  return {
    active: () => on,
    // Lays the page out for the finger, or back as the desktop window.
    // Returns the map's scale (pixelScale's) in the phone's layout, or null
    // for the desktop window's.
    arrange(names, view) {
      const want = phoneWanted() && names !== null;
      if (!want) {
        if (on) {
          moveHome();
          document.body.classList.remove('phone-layout');
          for (const c of names ? names.layout.filter((l) => l.kind === 'button') : []) {
            const canvas = $(c.name);
            canvas.style.left = c.x + 'px';
            canvas.style.top = c.y + 'px';
            canvas.style.width = c.w + 'px';
            canvas.style.height = c.h + 'px';
          }
        }
        on = false;
        return null;
      }
      if (!made) make(names);
      on = true;
      document.body.classList.add('phone-layout');
      win.style.transform = '';
      win.style.setProperty('--window-scale', '1');
      toolBar.style.left = '';
      toolBar.style.top = '';
      toolBar.style.width = '';
      const ratio = window.devicePixelRatio || 1;
      const page = document.documentElement;
      const landscape = page.clientWidth > page.clientHeight;
      // The map: the width (upright) or the height beside the rest (sideways).
      move(view.frame, made.mapBox);
      const chrome = $('Caption').offsetHeight + $('menubar').offsetHeight + toolBar.offsetHeight;
      const room = landscape
        ? { w: page.clientWidth * 0.6, h: page.clientHeight - chrome }
        : { w: page.clientWidth, h: (page.clientHeight - chrome) * 0.6 };
      const frameW = view.width,
        frameH = view.frame.offsetHeight;
      // Whole steps only, the map a little smaller rather than smoothed,
      // unless not even one fits.
      const wanted = Math.min((room.w * ratio) / frameW, (room.h * ratio) / frameH);
      const scale = wanted >= 1 ? { device: Math.floor(wanted), canvas: 1 } : pixelScale(wanted);
      const k = scale.device / ratio;
      view.frame.style.transform = k === 1 ? '' : `scale(${k})`;
      made.mapBox.style.width = frameW * k + 'px';
      made.mapBox.style.height = frameH * k + 'px';
      // The Status panel and the figures.
      for (const name of StatusNames) move($(name), made.statusInner);
      const status = statusScale(ratio);
      made.statusInner.style.transform = `scale(${status}) translate(${-StatusBox.x}px, ${-StatusBox.y}px)`;
      made.statusBox.style.width = StatusBox.w * status + 'px';
      made.statusBox.style.height = StatusBox.h * status + 'px';
      // The tools, each picture at the least whole step that makes a target.
      for (const g of made.groups) {
        for (const tool of g.tools) {
          const c = names.layout.find((l) => l.kind === 'button' && l.tool === tool);
          const canvas = $(c.name);
          const step = targetStep(c.w);
          canvas.style.left = '';
          canvas.style.top = '';
          canvas.style.width = c.w * step.css + 'px';
          canvas.style.height = c.h * step.css + 'px';
          canvas.dataset.phoneStep = String(step.device);
          move(canvas, g.row);
        }
      }
      made.phone.classList.toggle('sideways', landscape);
      // The map's and the Status panel's corners on whole device pixels, so
      // that whole steps stay exact.
      const off = (v) => (Math.ceil(v * ratio - 1e-6) - v * ratio) / ratio;
      for (const box of [made.mapBox, made.statusBox]) box.style.transform = '';
      for (const box of [made.mapBox, made.statusBox]) {
        const at = box.getBoundingClientRect();
        const [dx, dy] = [off(at.left), off(at.top)];
        box.style.transform = dx || dy ? `translate(${dx}px, ${dy}px)` : '';
      }
      win.classList.toggle('smooth', scale.canvas !== 1);
      return scale;
    },
  };
}
