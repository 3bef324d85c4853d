// The map's zoom: two fingers pinch the map inside its frame, from its fitted
// size up to cells a fingertip covers with room to spare, and pan it while
// zoomed. The rest of the window keeps its place and size.
import { pixelScale } from './fit.js';

// view: { frame, canvas, width } (the map view, once built);
// setMapStep(step) has the map canvas hold its picture at its own step (0:
// the window's).
export function makeZoom(view, setMapStep) {
  // The largest zoom shows a cell at most this many page pixels wide, and
  // never less than a fingertip's.
  const FingertipPx = 44;
  const LargestCellPx = 64;

  let map = null;
  let fitted = 1; // device pixels per game pixel, the window's own
  let scale = null; // while zoomed the map's pixelScale, else null
  // While zoomed, where the map's top left lies from the top left of its
  // place in the frame, in window pixels (never right of it or below).
  let origin = { x: 0, y: 0 };
  let pinch = null;

  const zoom = () => (scale ? scale.device / fitted : 1);

  // Window pixels per page pixel, and the top left of the map's place (its
  // fitted place, which the frame clips the zoomed map to) on the page.
  function place() {
    const r = view.frame.getBoundingClientRect();
    const k = r.width / view.width;
    return { k, left: r.left + map.frame * k, top: r.top + map.frame * k };
  }

  function largestScale() {
    const ratio = window.devicePixelRatio || 1;
    return Math.max(Math.ceil((FingertipPx * ratio) / map.cell), Math.floor((LargestCellPx * ratio) / map.cell));
  }

  // The map's top left moves by whole device pixels from where it lies
  // fitted, so that at whole steps every game pixel stays a square block of
  // them; the map always covers its place.
  function settle(x, y, p) {
    const ratio = window.devicePixelRatio || 1;
    const least = (size) => (size - size * zoom()) * fitted;
    const one = (v, placeAt, size) => {
      const at = placeAt * ratio;
      let by = Math.round(at + Math.min(0, Math.max(least(size), v * fitted))) - at;
      if (by > 1e-6) by -= 1;
      if (by < least(size) - 1e-6) by += 1;
      return by / fitted;
    };
    origin = { x: one(x, p.left, map.w), y: one(y, p.top, map.h) };
  }

  function apply() {
    const canvas = view.canvas;
    canvas.classList.toggle('zoom-whole', scale !== null && scale.canvas === 1);
    canvas.classList.toggle('zoom-smooth', scale !== null && scale.canvas !== 1);
    canvas.style.transform = scale ? `translate(${origin.x}px, ${origin.y}px) scale(${zoom()})` : '';
    setMapStep(scale ? scale.canvas : 0);
  }

  // The scale for a wanted number of device pixels per game pixel, by the
  // window's rule; null for the fitted map.
  function scaleFor(wanted) {
    const s = pixelScale(Math.min(wanted, largestScale()));
    return s.device > fitted ? s : null;
  }

  // The point p (page pixels) in window pixels from the top left of the map's place.
  function inPlace(pt, p) {
    return { x: (pt.x - p.left) / p.k, y: (pt.y - p.top) / p.k };
  }
  const middle = (a, b) => ({ x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 });

  return {
    // The game's names, once the map view is built.
    start(names) {
      map = names.map;
    },
    // The window's scale, at every fitting: a new one shows the map fitted,
    // the same one keeps the zoom.
    fit(windowScale) {
      if (windowScale.device !== fitted) {
        fitted = windowScale.device;
        scale = null;
      }
      if (!map) return;
      if (scale) settle(origin.x, origin.y, place());
      apply();
    },

    // The map view's coordinates of the page point (x, y), as the game reads
    // them: a point over the map's place is over the map pixel shown there.
    viewPoint(x, y) {
      const r = view.frame.getBoundingClientRect();
      const k = r.width / view.width;
      const fit = { x: (x - r.left) / k, y: (y - r.top) / k };
      const m = { x: fit.x - map.frame, y: fit.y - map.frame };
      if (!scale || m.x < 0 || m.y < 0 || m.x >= map.w || m.y >= map.h) return fit;
      const z = zoom();
      return { x: map.frame + (m.x - origin.x) / z, y: map.frame + (m.y - origin.y) / z };
    },

    // Two fingers, as page points: the map point under their middle stays
    // under it as they move, and their spread sizes the map.
    pinchStart(a, b) {
      const p = place();
      const mid = inPlace(middle(a, b), p);
      const z = zoom();
      pinch = {
        spread: Math.hypot(a.x - b.x, a.y - b.y),
        zoom: z,
        anchor: { x: (mid.x - origin.x) / z, y: (mid.y - origin.y) / z },
      };
    },
    pinchMove(a, b) {
      if (!pinch || pinch.spread === 0) return;
      const p = place();
      const wanted = (fitted * pinch.zoom * Math.hypot(a.x - b.x, a.y - b.y)) / pinch.spread;
      scale = scaleFor(wanted);
      const mid = inPlace(middle(a, b), p);
      const z = zoom();
      if (scale) settle(mid.x - pinch.anchor.x * z, mid.y - pinch.anchor.y * z, p);
      else origin = { x: 0, y: 0 };
      apply();
    },
    pinchEnd() {
      pinch = null;
    },

    zoomed: () => scale !== null,
    // One finger drags the zoomed map: the map point under it stays under it.
    dragStart(a) {
      this.pinchStart(a, a);
    },
    dragMove(a) {
      if (!pinch || !scale) return;
      const p = place();
      const at = inPlace(a, p);
      const z = zoom();
      settle(at.x - pinch.anchor.x * z, at.y - pinch.anchor.y * z, p);
      apply();
    },
    // A double tap: one step closer around the page point a, each step twice
    // the last; from the closest, back to fitted.
    stepAt(a) {
      const p = place();
      const at = inPlace(a, p);
      const z = zoom();
      const anchor = { x: (at.x - origin.x) / z, y: (at.y - origin.y) / z };
      const closest = scale !== null && scale.device >= largestScale();
      scale = closest ? null : scaleFor(fitted * z * 2);
      const now = zoom();
      if (scale) settle(at.x - anchor.x * now, at.y - anchor.y * now, p);
      else origin = { x: 0, y: 0 };
      apply();
    },
  };
}
