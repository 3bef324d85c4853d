// Fitting the window to the screen, and fitting it again when the window is
// resized, the phone turned or the window moved to another screen.
'use strict';

// Fits win and the tool bar under it to the page now and from then on;
// setStep(step) hears how many canvas pixels each game pixel is to have.
// Returns the fitting, for a window whose size changed.
function fitToScreen(win, toolBar, setStep) {
  // The scale is counted in device pixels per game pixel. A whole number
  // keeps every game pixel an exact square block; it is taken when it fills
  // at least this much of the screen's limiting side. Otherwise the window
  // takes all the room there is, and each canvas holds its picture at the
  // next whole step for the browser to shrink smoothly: rows and columns all
  // come out the same size, none doubled here and not there.
  const WholeStepFill = 0.75;

  function chooseScale(room, size) {
    const fits = Math.min(room.w / size.w, room.h / size.h);
    const whole = Math.floor(fits);
    if (whole >= 1 && whole >= WholeStepFill * fits) return { device: whole, canvas: 1 };
    // A screen of no size still gets a window of some size.
    const device = Math.max(fits, 0.25);
    return { device, canvas: Math.max(1, Math.ceil(device)) };
  }

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const page = document.documentElement;
    const size = { w: win.offsetWidth, h: win.offsetHeight };
    const line = toolBar.offsetHeight;
    const room = { w: page.clientWidth * ratio, h: (page.clientHeight - line) * ratio };
    const scale = chooseScale(room, size);
    // The window's corner on a whole device pixel, so whole steps stay exact.
    const left = Math.max(0, Math.floor((room.w - size.w * scale.device) / 2));
    const top = Math.max(0, Math.floor((room.h - size.h * scale.device) / 2));
    const k = scale.device / ratio;
    win.style.transform = `translate(${left / ratio}px, ${top / ratio}px) scale(${k})`;
    win.classList.toggle('smooth', scale.canvas !== 1);
    toolBar.style.left = left / ratio + 'px';
    toolBar.style.top = top / ratio + size.h * k + 'px';
    toolBar.style.width = size.w * k + 'px';
    setStep(scale.canvas);
  }
  window.addEventListener('resize', fit);
  // A window moved to a screen of another pixel ratio gets no resize event.
  function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
      .addEventListener('change', () => { fit(); watchRatio(); }, { once: true });
  }
  watchRatio();
  fit();
  return fit;
}
