// Build step of the page, run by node after the module is linked: makes what
// turns the page into an installable app that plays offline. It writes into
// the page's folder:
//   icon-192.png, icon-512.png  the window icon, scaled up by whole steps with
//                               nearest neighbour and centred on its own
//                               background colour, so it stays crisp;
//   manifest.webmanifest        name, start address, display mode, colours;
//   sw.js                       the service worker, from web/sw.js, with a
//                               cache name that carries this build.
//
// Usage: node web/pack.js <icon.xpm> <sw.js template> <page folder>
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

// The files the worker keeps; the page needs nothing else.
const PageFiles = ['index.html', 'style.css', 'verdlow.js', 'verdlow.wasm',
                   'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
const ThemeColour = '#2d5a88';  // the caption bar's blue
const BackgroundColour = '#5a6e7a';  // the page around the window

// The art is a text picture: "w h colours chars", then the colours, then rows.
function readXpm(file) {
  const lines = [...fs.readFileSync(file, 'latin1').matchAll(/"([^"]*)"/g)].map((m) => m[1]);
  const [w, h, colours, cpp] = lines[0].trim().split(/\s+/).map(Number);
  const palette = new Map();
  for (const line of lines.slice(1, 1 + colours)) {
    const key = line.slice(0, cpp);
    const hex = /c\s+#([0-9A-Fa-f]{6})/.exec(line.slice(cpp));
    palette.set(key, hex ? [...Buffer.from(hex[1], 'hex'), 255] : [0, 0, 0, 0]);
  }
  const rgba = Buffer.alloc(w * h * 4);
  for (let y = 0; y < h; ++y) {
    const row = lines[1 + colours + y];
    for (let x = 0; x < w; ++x) {
      const colour = palette.get(row.slice(x * cpp, (x + 1) * cpp));
      if (!colour) throw new Error(`${file}: unknown colour at ${x},${y}`);
      rgba.set(colour, (y * w + x) * 4);
    }
  }
  return { w, h, rgba };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

// An 8-bit RGBA PNG; each row starts with filter 0.
function encodePng(w, h, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(w, 0);
  header.writeUInt32BE(h, 4);
  header[8] = 8;
  header[9] = 6;
  const raw = Buffer.alloc((w * 4 + 1) * h);
  for (let y = 0; y < h; ++y) rgba.copy(raw, y * (w * 4 + 1) + 1, y * w * 4, (y + 1) * w * 4);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// The icon at the largest whole step that fits, centred on the background.
function iconAt(icon, size) {
  const step = Math.floor(size / Math.max(icon.w, icon.h));
  const left = Math.floor((size - icon.w * step) / 2);
  const top = Math.floor((size - icon.h * step) / 2);
  const background = [...Buffer.from(BackgroundColour.slice(1), 'hex'), 255];
  const out = Buffer.alloc(size * size * 4);
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const ix = Math.floor((x - left) / step), iy = Math.floor((y - top) / step);
      const inside = x >= left && y >= top && ix < icon.w && iy < icon.h;
      const colour = inside ? icon.rgba.subarray((iy * icon.w + ix) * 4, (iy * icon.w + ix) * 4 + 4)
                            : background;
      out.set(colour, (y * size + x) * 4);
    }
  }
  return encodePng(size, size, out);
}

function main([xpmFile, workerTemplate, pageDir]) {
  if (!pageDir) {
    console.error('usage: node web/pack.js <icon.xpm> <sw.js template> <page folder>');
    process.exit(2);
  }
  const icon = readXpm(xpmFile);
  for (const size of [192, 512]) {
    fs.writeFileSync(path.join(pageDir, `icon-${size}.png`), iconAt(icon, size));
  }
  const manifest = {
    name: 'Verdlow',
    short_name: 'Verdlow',
    description: 'A small city-building game.',
    start_url: './',
    scope: './',
    display: 'standalone',
    theme_color: ThemeColour,
    background_color: BackgroundColour,
    icons: [192, 512].map((size) => ({
      src: `icon-${size}.png`, sizes: `${size}x${size}`, type: 'image/png', purpose: 'any',
    })),
  };
  fs.writeFileSync(path.join(pageDir, 'manifest.webmanifest'),
                   JSON.stringify(manifest, null, 2) + '\n');
  // The build is what the files hold: a new build gets a new cache, and the
  // worker drops the old one.
  const hash = crypto.createHash('sha256');
  for (const file of PageFiles) hash.update(fs.readFileSync(path.join(pageDir, file)));
  const build = hash.digest('hex').slice(0, 16);
  const worker = fs.readFileSync(workerTemplate, 'utf8')
                     .replace('@BUILD@', build)
                     .replace('@FILES@', JSON.stringify(['./', ...PageFiles]));
  fs.writeFileSync(path.join(pageDir, 'sw.js'), worker);
}

main(process.argv.slice(2));
