// The History panel: funds, people and crime by month and each year's
// income as bars, drawn as SVG over the game's own numbers, with the game's
// summary in words above them. It draws again as months pass while open.

const Svg = 'http://www.w3.org/2000/svg';
const W = 320;
const H = 170;
const Left = 64;
const Right = 8;
const Top = 24;
const Bottom = 34;

const grouped = (v) => (Math.round(v) || 0).toLocaleString('en-US');
const money = (v) => (v < 0 ? '-$' : '$') + grouped(Math.abs(v));

function el(name, attrs, text) {
  const e = document.createElementNS(Svg, name);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, String(v));
  if (text !== undefined) e.textContent = text;
  return e;
}

// One plot: values against times (years, fractional), as a line or as bars.
function plot(svg, { title, times, values, bars, format, labels }) {
  svg.replaceChildren();
  svg.setAttribute('viewBox', `0 0 ${W} ${H}`);
  svg.dataset.values = JSON.stringify(values);
  // Round steps from below the least to above the most, zero among them.
  const least = Math.min(0, ...values);
  const most = Math.max(1, ...values);
  const raw = Math.max((most - least) / 4, 1);
  const magnitude = 10 ** Math.floor(Math.log10(raw));
  const step = [1, 2, 5, 10].map((m) => m * magnitude).find((s) => s >= raw);
  const lo = Math.floor(least / step) * step;
  const hi = Math.ceil(most / step) * step;
  const x0 = times.length ? times[0] : 1900;
  const x1 = times.length ? Math.max(times[times.length - 1], x0 + (bars ? 0 : 1 / 12)) : x0 + 1;
  const plotW = W - Left - Right;
  const plotH = H - Top - Bottom;
  const n = Math.max(1, times.length);
  const x = (t, i) =>
    bars ? Left + (i + 0.5) * (plotW / n) : Left + (x1 === x0 ? plotW / 2 : ((t - x0) / (x1 - x0)) * plotW);
  const y = (v) => Top + plotH - ((v - lo) / (hi - lo)) * plotH;
  svg.append(el('title', {}, title));
  svg.append(el('text', { x: Left, y: 14, class: 'plot-title' }, title));
  // Axes and their labels: money or counts up the side, years along.
  svg.append(el('line', { x1: Left, y1: Top, x2: Left, y2: Top + plotH, class: 'axis' }));
  svg.append(el('line', { x1: Left, y1: y(0), x2: W - Right, y2: y(0), class: 'axis' }));
  for (let v = lo; v <= hi + step / 2; v += step) {
    svg.append(el('text', { x: Left - 4, y: y(v) + 4, class: 'tick side' }, format(v)));
  }
  const years = bars ? labels : [Math.floor(x0), Math.floor(x1)];
  years.forEach((year, i) => {
    const at = bars ? x(0, i) : i === 0 ? Left : W - Right;
    svg.append(
      el(
        'text',
        { x: at, y: Top + plotH + 14, class: `tick ${bars ? 'middle' : i === 0 ? 'start' : 'end'}` },
        String(year),
      ),
    );
  });
  svg.append(el('text', { x: Left + plotW / 2, y: H - 4, class: 'axis-title' }, 'Year'));
  if (bars) {
    const w = Math.max(2, (plotW / n) * 0.6);
    values.forEach((v, i) => {
      svg.append(
        el('rect', {
          x: x(0, i) - w / 2,
          y: Math.min(y(v), y(0)),
          width: w,
          height: Math.abs(y(v) - y(0)),
          class: 'bar',
        }),
      );
    });
  } else if (values.length) {
    const points = values.map((v, i) => `${x(times[i], i).toFixed(1)},${y(v).toFixed(1)}`).join(' ');
    svg.append(el('polyline', { points, class: 'line' }));
    if (values.length === 1) {
      const [px, py] = points.split(',');
      svg.append(el('circle', { cx: px, cy: py, r: 2.5, class: 'dot' }));
    }
  }
}

// page: { game, playing() }.
export function makeHistory(page) {
  const $ = (id) => document.getElementById(id);
  const panel = $('historyPanel');
  let drawn = -1;
  let focusBefore = null;

  function draw() {
    const game = page.game;
    drawn = game.historyChanges();
    const h = game.history();
    const times = h.months.map((m) => m.year + (m.month - 1) / 12);
    $('historySummary').textContent = h.summary;
    const line = (id, title, key, format) => {
      const svg = $(id);
      plot(svg, { title, times, values: h.months.map((m) => m[key]), format });
      svg.setAttribute('aria-label', `${title} by month, ${h.months.length} months`);
    };
    line('plotFunds', 'Funds', 'funds', money);
    line('plotPopulation', 'Population', 'population', grouped);
    line('plotCrime', 'Crime', 'crime', grouped);
    const incomes = $('plotIncome');
    plot(incomes, {
      title: 'Income',
      times: h.years.map((y) => y.year),
      values: h.years.map((y) => y.income),
      bars: true,
      format: money,
      labels: h.years.map((y) => y.year),
    });
    incomes.setAttribute('aria-label', `Income by year, ${h.years.length} years`);
  }

  function open() {
    focusBefore = document.activeElement;
    panel.hidden = false;
    draw();
    $('historyHeading').focus();
  }

  function close() {
    if (panel.hidden) return;
    panel.hidden = true;
    if (focusBefore && focusBefore.isConnected && focusBefore !== document.body) focusBefore.focus();
  }

  $('historyClose').addEventListener('click', close);
  panel.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      close();
    }
  });

  return {
    open,
    close,
    // After every tick: draws again only when the history moved.
    update() {
      if (!panel.hidden && page.playing() && page.game.historyChanges() !== drawn) draw();
    },
  };
}
