// Developer tool, not a test: the page's CPU at rest beside its floor. Each
// run starts a fresh headless chromium and counts the CPU time of all its
// processes for 20 s: once with the game on a June town (birds flying) and
// nothing touched, once with a bare page that puts a 377 x 325 picture, all
// its rows, to a canvas scaled like the map at 20 Hz. Three rounds,
// alternating; the medians are the README's figures.
//   node tests/web/idle_cpu.js [seconds]   (after building build/web)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { Root, serve, launch } = require('./helpers');

const Seconds = Number(process.argv[2]) || 20;
const Settle = 5000; // for the birds to come and the page to settle
const Viewport = { width: 1280, height: 1000 }; // the game's window at 2x
const Town = fs.readFileSync(path.join(Root, 'tests/fuzz_corpus/town_june.bin'));
const Tick = 100; // clock ticks per second, as the kernel counts CPU time in /proc

// CPU time in seconds of every process descended from this one, by pid.
function descendantTimes() {
  const parent = new Map();
  const time = new Map();
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    } catch {
      continue; // gone meanwhile
    }
    // The name may hold spaces; the fields after it are space-separated.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(pid), Number(fields[1]));
    time.set(Number(pid), (Number(fields[11]) + Number(fields[12])) / Tick);
  }
  const mine = new Map();
  for (const [pid, t] of time) {
    for (let p = parent.get(pid); p !== undefined && p > 1; p = parent.get(p)) {
      if (p === process.pid) {
        mine.set(pid, t);
        break;
      }
    }
  }
  return mine;
}

async function cpuOver(open) {
  const browser = await launch();
  try {
    const context = await browser.newContext({ viewport: Viewport });
    const page = await context.newPage();
    await open(page, context);
    await page.waitForTimeout(Settle);
    const start = descendantTimes();
    await new Promise((resolve) => setTimeout(resolve, Seconds * 1000));
    const end = descendantTimes();
    let total = 0;
    for (const [pid, t] of end) total += t - (start.get(pid) || 0);
    return total;
  } finally {
    await browser.close();
  }
}

async function game(page, context, url) {
  await context.addInitScript((b64) => localStorage.setItem('verdlow/save.bin', b64), Town.toString('base64'));
  await page.goto(url);
  await page.waitForFunction(() => /JUNE/.test(document.getElementById('Caption').textContent));
}

// The floor: the same rows to a canvas of the same scale at 20 Hz, two
// pictures in turn so each tick really changes what is shown.
async function bare(page) {
  await page.setContent(`<!DOCTYPE html><body style="margin:0">
<canvas id="c" width="377" height="325"
  style="transform: scale(2); transform-origin: 0 0; image-rendering: pixelated"></canvas>
<script>
  const context = document.getElementById('c').getContext('2d', { alpha: false });
  const pictures = [0, 1].map((k) => {
    const image = new ImageData(377, 325);
    for (let i = 0; i < image.data.length; i += 4) {
      image.data[i] = (i >> 2) % 377 + k * 40;
      image.data[i + 1] = ((i >> 2) / 377) | 0;
      image.data[i + 2] = 90;
      image.data[i + 3] = 255;
    }
    return image;
  });
  let n = 0;
  setInterval(() => context.putImageData(pictures[n++ & 1], 0, 0), 50);
</script>`);
}

(async () => {
  const server = await serve();
  const figures = { game: [], bare: [] };
  try {
    for (let round = 0; round < 3; ++round) {
      figures.game.push(await cpuOver((page, context) => game(page, context, server.url)));
      figures.bare.push(await cpuOver(bare));
      console.log(
        `round ${round + 1}: game ${figures.game[round].toFixed(2)} s, bare page ${figures.bare[round].toFixed(2)} s`,
      );
    }
  } finally {
    server.close();
  }
  const median = (xs) => [...xs].sort((a, b) => a - b)[1];
  console.log(
    `CPU in ${Seconds} s, all of chromium's processes (medians of 3): ` +
      `the game at rest ${median(figures.game).toFixed(2)} s, the bare page at 20 Hz ${median(figures.bare).toFixed(2)} s`,
  );
})();
