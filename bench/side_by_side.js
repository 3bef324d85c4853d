// The three figures the browser version is held to, native beside
// WebAssembly, taken in turns in one run so both see the same machine load;
// the median of the rounds. CPU time per run on both sides (the native
// benchmarks' CPU column; node's process.cpuUsage in WebAssembly), so that
// on a busy machine the time lent to other programs counts on neither side.
// Pairs after the first are compared with it, so one run can show a build
// before and after a change.
//   node bench/side_by_side.js [--rounds N] NATIVE_BENCH WASM_BENCH_JS [NATIVE2 WASM2 ...]
'use strict';

const { execFileSync } = require('node:child_process');

const Figures = [
  { native: 'BM_FrameAfterRedraw', web: 'frame after redraw', label: 'frame after a redraw, six birds and the cursor' },
  { native: 'BM_FrameAtRest', web: 'frame at rest', label: 'frame at rest, six birds and the cursor' },
  { native: 'BM_MonthlyUpdateBuiltCity', web: 'monthly update', label: 'monthly update of a fully built map' },
];

function nativeRun(bench) {
  const out = execFileSync(
    bench,
    [`--benchmark_filter=^(${Figures.map((f) => f.native).join('|')})$`, '--benchmark_format=json'],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] },
  );
  const perUnit = { ns: 1e-3, us: 1, ms: 1e3 };
  const micros = {};
  for (const b of JSON.parse(out).benchmarks) micros[b.name] = b.cpu_time * perUnit[b.time_unit];
  return Figures.map((f) => micros[f.native]);
}

function webRun(script) {
  const out = execFileSync(process.execPath, [script], { encoding: 'utf8' });
  return Figures.map((f) => {
    const line = out.split('\n').find((l) => l.startsWith(f.web));
    return Number(/([0-9.]+) us/.exec(line)[1]);
  });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const args = process.argv.slice(2);
let rounds = 3;
if (args[0] === '--rounds') {
  rounds = Number(args[1]);
  args.splice(0, 2);
}
if (args.length === 0 || args.length % 2 !== 0) {
  console.error('usage: side_by_side.js [--rounds N] NATIVE_BENCH WASM_BENCH_JS [NATIVE2 WASM2 ...]');
  process.exit(2);
}
const pairs = [];
for (let i = 0; i < args.length; i += 2) pairs.push({ native: args[i], web: args[i + 1], n: [], w: [] });

for (let r = 0; r < rounds; ++r) {
  for (const p of pairs) {
    p.n.push(nativeRun(p.native));
    p.w.push(webRun(p.web));
  }
}

const fmt = (x) => (x >= 100 ? x.toFixed(0) : x.toFixed(1));
for (const p of pairs) {
  console.log(`\n${p.native}  vs  ${p.web}  (median of ${rounds}; CPU µs per run)`);
  console.log('| Work | Native | WebAssembly | Ratio |');
  console.log('|---|---|---|---|');
  Figures.forEach((f, i) => {
    const n = median(p.n.map((x) => x[i]));
    const w = median(p.w.map((x) => x[i]));
    const spread = (xs) => `${fmt(Math.min(...xs))}–${fmt(Math.max(...xs))}`;
    console.log(
      `| ${f.label} | ${fmt(n)} (${spread(p.n.map((x) => x[i]))}) | ${fmt(w)} (${spread(p.w.map((x) => x[i]))}) | ${(w / n).toFixed(2)}× |`,
    );
  });
}
