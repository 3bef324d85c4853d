// Start-up time: from launching a program to its window being mapped on the
// X display, as seen by xev watching the root window. The programs are taken
// in turns, each started afresh in a folder of its own (so the game makes a
// new city), and the median of the rounds is printed. A program may come with
// arguments, in one quoted word: "build/release/bare_window --text".
//   DISPLAY=:N node bench/startup.js ROUNDS PROGRAM...
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

function startOnce(command) {
  const [program, ...args] = command.split(' ');
  return new Promise((resolve, reject) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'verdlow-startup-'));
    const exe = path.join(dir, path.basename(program));
    fs.copyFileSync(program, exe);
    fs.chmodSync(exe, 0o755);
    const xev = spawn('stdbuf', ['-oL', 'xev', '-root', '-event', 'substructure', '-event', 'property'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    let child = null;
    let t0 = 0n;
    let buffered = '';
    let done = false;
    let timeout = null;
    const finish = (err, ms) => {
      if (done) return;
      done = true;
      clearTimeout(timeout);
      clearInterval(ping);
      xev.kill();
      if (child) child.kill('SIGKILL');
      fs.rmSync(dir, { recursive: true, force: true });
      if (err) reject(err);
      else resolve(ms);
    };
    const launch = () => {
      clearInterval(ping);
      buffered = '';
      t0 = process.hrtime.bigint();
      child = spawn(exe, args, { cwd: dir, stdio: 'ignore' });
      child.on('error', (e) => finish(e));
    };
    xev.stdout.on('data', (chunk) => {
      buffered += chunk;
      if (child === null && /PropertyNotify/.test(buffered)) launch();
      if (child !== null && /MapNotify/.test(buffered)) {
        finish(null, Number(process.hrtime.bigint() - t0) / 1e6);
      }
    });
    // xev prints nothing until an event comes, and on a busy machine may take
    // a while to listen: the program starts once a property set on the root
    // window shows up in xev's output.
    const ping = setInterval(() => {
      spawn('xprop', ['-root', '-f', '_VERDLOW_STARTUP', '8s', '-set', '_VERDLOW_STARTUP', 'ready'], {
        stdio: 'ignore',
      });
    }, 100);
    timeout = setTimeout(() => {
      // Now and then xev prints nothing at all on a busy machine: that round
      // is taken again, since the program never started.
      const e = new Error(child === null ? 'xev never listened' : `${command}: no window within 10 s`);
      e.xevSilent = child === null;
      finish(e);
    }, 10000);
  });
}

(async () => {
  const [rounds, ...programs] = process.argv.slice(2);
  const times = programs.map(() => []);
  for (let r = 0; r < Number(rounds); ++r) {
    for (let i = 0; i < programs.length; ++i) {
      for (let attempt = 1; ; ++attempt) {
        try {
          times[i].push(await startOnce(programs[i]));
          break;
        } catch (e) {
          if (!e.xevSilent || attempt === 3) throw e;
        }
      }
    }
  }
  programs.forEach((p, i) => {
    const t = [...times[i]].sort((a, b) => a - b);
    const median = t[Math.floor(t.length / 2)];
    console.log(
      `${path.basename(p.split(' ')[0])}${p.includes(' ') ? ' ' + p.split(' ').slice(1).join(' ') : ''}: ${median.toFixed(0)} ms to the window shown (median of ${t.length}; ${t.map((x) => x.toFixed(0)).join(', ')})`,
    );
  });
})().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
