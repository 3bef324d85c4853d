// Fitting the window to the screen, and fitting it again when the window is
// resized, the phone turned or the window moved to another screen.

// The scale is counted in device pixels per game pixel. A whole number keeps
// every game pixel an exact square block; it is taken when it fills at least
// this much of what is wanted. Otherwise the scale is what is wanted, and
// each canvas holds its picture at the next whole step for the browser to
// shrink smoothly: rows and columns all come out the same size, none doubled
// here and not there. Returns { device, canvas }: the scale, and how many
// canvas pixels each game pixel is to have.
const WholeStepFill = 0.75;
export function pixelScale(wanted) {
  const whole = Math.floor(wanted);
  if (whole >= 1 && whole >= WholeStepFill * wanted) return { device: whole, canvas: 1 };
  // A screen of no size still gets a window of some size.
  const device = Math.max(wanted, 0.25);
  return { device, canvas: Math.max(1, Math.ceil(device)) };
}

// Fits win and the tool bar under it to the page now and from then on;
// setScale(scale) hears the scale taken (pixelScale's). arrange(), when it
// returns a scale, has laid the page out its own way (the phone's) and the
// window is not fitted. Returns the fitting, for a window whose size changed.
export function fitToScreen(win, toolBar, setScale, arrange = () => null) {
  function fit() {
    const arranged = arrange();
    if (arranged) return setScale(arranged);
    const ratio = window.devicePixelRatio || 1;
    const page = document.documentElement;
    const size = { w: win.offsetWidth, h: win.offsetHeight };
    const line = toolBar.offsetHeight;
    const room = { w: page.clientWidth * ratio, h: (page.clientHeight - line) * ratio };
    const scale = pixelScale(Math.min(room.w / size.w, room.h / size.h));
    // The window's corner on a whole device pixel, so whole steps stay exact.
    const left = Math.max(0, Math.floor((room.w - size.w * scale.device) / 2));
    const top = Math.max(0, Math.floor((room.h - size.h * scale.device) / 2));
    const k = scale.device / ratio;
    win.style.transform = `translate(${left / ratio}px, ${top / ratio}px) scale(${k})`;
    // For what must keep its size on the page whatever the window's scale.
    win.style.setProperty('--window-scale', String(k));
    win.classList.toggle('smooth', scale.canvas !== 1);
    toolBar.style.left = left / ratio + 'px';
    toolBar.style.top = top / ratio + size.h * k + 'px';
    toolBar.style.width = size.w * k + 'px';
    setScale(scale);
  }
  window.addEventListener('resize', fit);
  // A window moved to a screen of another pixel ratio gets no resize event.
  function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener(
      'change',
      () => {
        fit();
        watchRatio();
      },
      { once: true },
    );
  }
  watchRatio();
  fit();
  return fit;
}
