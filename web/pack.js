// Build step of the page, run by node after the module is linked: makes what
// turns the page into an installable app that plays offline, and names the
// build in each of its files that must go together. It writes into the
// page's folder:
//   icon-192.png, icon-512.png  the window icon, scaled up by whole steps with
//                               nearest neighbour and centred on its own
//                               background colour, so it stays crisp;
//   manifest.webmanifest        name, start address, display mode, colours;
//   index.html, bridge.js       the page and the room that loads the module,
//                               from web/, with the build's name;
//   verdlow.js, verdlow.wasm    the build's name as an export of the module's
//                               script ("build"), and in the module as a
//                               custom section of its own ("verdlow-build");
//   sw.js                       the service worker, from web/sw.js, with a
//                               cache name that carries this build and the
//                               SHA-256 of every file it keeps.
// The page's script (its rooms joined into one startup.js) and the deflater
// are in the folder already, put there by a step of their own. The build's
// name is a hash of what the files hold besides it, so the same files get the
// same name however often this runs.
//
// Usage: node web/pack.js <icon.xpm> <web folder> <page folder>

import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

// The files the worker keeps besides the scripts; every script in the
// page's folder but the worker is one the page loads.
const PageFiles = ['index.html', 'style.css', 'verdlow.wasm', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
const pageFilesIn = (dir) => [
  ...PageFiles,
  ...fs
    .readdirSync(dir)
    .filter((file) => file.endsWith('.js') && file !== 'sw.js')
    .sort(),
];
const ThemeColour = '#2d5a88'; // the caption bar's blue
const BackgroundColour = '#5a6e7a'; // the page around the window

// The page names every script it loads, so the browser fetches and compiles
// them all with the page rather than a round trip at a time as each import
// is read; none runs before its importer asks for it. Not startup.js, which
// has its tag, nor the deflater for a shared link, left to the first share
// so that start-up does not wait for it.
const NotPreloaded = ['startup.js', 'pako_deflate.min.js'];
function withPreloads(page, files) {
  const scriptTag = '<script type="module" src="startup.js">';
  if (!page.includes(scriptTag)) throw new Error('index.html no longer loads startup.js');
  const links = files
    .filter((file) => file.endsWith('.js') && !NotPreloaded.includes(file))
    .map((file) => `<link rel="modulepreload" href="${file}">\n`)
    .join('');
  return page.replace(scriptTag, () => links + scriptTag);
}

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
      const ix = Math.floor((x - left) / step),
        iy = Math.floor((y - top) / step);
      const inside = x >= left && y >= top && ix < icon.w && iy < icon.h;
      const colour = inside ? icon.rgba.subarray((iy * icon.w + ix) * 4, (iy * icon.w + ix) * 4 + 4) : background;
      out.set(colour, (y * size + x) * 4);
    }
  }
  return encodePng(size, size, out);
}

// ---- The build's name in the files --------------------------------------------

// How the name looks where it is written; the templates and a fresh link
// carry the placeholder.
const BuildName = /verdlow-build:[0-9a-f]{16}/g;
const Placeholder = 'verdlow-build:0000000000000000';
const SectionName = 'verdlow-build';

// A text file with its one name set to build.
function nameText(text, build, file) {
  const found = text.match(BuildName) || [];
  if (found.length !== 1) throw new Error(`${file}: ${found.length} build names, not one`);
  return text.replace(BuildName, build);
}

// The module's script carries the name as an export of its own, added after
// the link (and replaced when this runs again).
const ScriptName = /\nexport const build = '[^']*';\n$/;
const namedScript = (text, build) => `${text.replace(ScriptName, '')}\nexport const build = '${build}';\n`;

function leb(n) {
  const out = [];
  do {
    let byte = n & 0x7f;
    n >>>= 7;
    if (n) byte |= 0x80;
    out.push(byte);
  } while (n);
  return Buffer.from(out);
}
function readLeb(bytes, at) {
  let n = 0;
  for (let shift = 0; at < bytes.length && shift < 35; shift += 7) {
    const byte = bytes[at++];
    n += (byte & 0x7f) * 2 ** shift;
    if (!(byte & 0x80)) return { n, at };
  }
  return null;
}

// The module without a build section of ours (a module this has not read
// as sections is left as it is).
function unnamedModule(bytes) {
  const kept = [bytes.subarray(0, 8)];
  for (let at = 8; at < bytes.length;) {
    const size = readLeb(bytes, at + 1);
    if (!size || size.at + size.n > bytes.length) return bytes;
    const end = size.at + size.n;
    let ours = false;
    if (bytes[at] === 0) {
      const nameLength = readLeb(bytes, size.at);
      ours =
        nameLength !== null &&
        bytes.subarray(nameLength.at, nameLength.at + nameLength.n).toString('latin1') === SectionName;
    }
    if (!ours) kept.push(bytes.subarray(at, end));
    at = end;
  }
  return Buffer.concat(kept);
}
function namedModule(bytes, build) {
  const body = Buffer.concat([leb(SectionName.length), Buffer.from(SectionName), Buffer.from(build)]);
  return Buffer.concat([bytes, Buffer.from([0]), leb(body.length), body]);
}

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

function main([xpmFile, webDir, pageDir]) {
  if (!pageDir) {
    console.error('usage: node web/pack.js <icon.xpm> <web folder> <page folder>');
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
      src: `icon-${size}.png`,
      sizes: `${size}x${size}`,
      type: 'image/png',
      purpose: 'any',
    })),
  };
  fs.writeFileSync(path.join(pageDir, 'manifest.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');
  // The build is what the files hold: a new build gets a new name and a new
  // cache, and the worker drops the old one.
  const at = (file) => path.join(pageDir, file);
  const template = (file) => nameText(fs.readFileSync(path.join(webDir, file), 'utf8'), Placeholder, file);
  const unnamed = {
    'bridge.js': template('bridge.js'),
    'verdlow.js': namedScript(fs.readFileSync(at('verdlow.js'), 'utf8'), Placeholder),
  };
  for (const file in unnamed) fs.writeFileSync(at(file), unnamed[file]);
  // The scripts are listed once all of them are in the folder, so that a
  // first build names the same ones as a rebuild.
  unnamed['index.html'] = withPreloads(template('index.html'), pageFilesIn(pageDir));
  fs.writeFileSync(at('index.html'), unnamed['index.html']);
  const wasm = unnamedModule(fs.readFileSync(at('verdlow.wasm')));
  const files = pageFilesIn(pageDir);
  const hash = crypto.createHash('sha256');
  for (const file of files) {
    hash.update(file);
    hash.update(file === 'verdlow.wasm' ? wasm : fs.readFileSync(at(file)));
  }
  const id = hash.digest('hex').slice(0, 16);
  const build = `verdlow-build:${id}`;
  for (const file of ['index.html', 'bridge.js']) fs.writeFileSync(at(file), nameText(unnamed[file], build, file));
  fs.writeFileSync(at('verdlow.js'), namedScript(unnamed['verdlow.js'], build));
  fs.writeFileSync(at('verdlow.wasm'), namedModule(wasm, build));
  // The worker keeps a set only if every file is this build's: the page by
  // the name it carries (a server may add a script of its own to it), every
  // other file by its SHA-256.
  const sums = { './': build, 'index.html': build };
  for (const file of files) sums[file] = sums[file] || sha256(fs.readFileSync(at(file)));
  const worker = fs
    .readFileSync(path.join(webDir, 'sw.js'), 'utf8')
    .replace('@BUILD@', id)
    .replace('/* @FILES@ */ {}', JSON.stringify(sums, null, 2));
  fs.writeFileSync(at('sw.js'), worker);
}

main(process.argv.slice(2));
