// The page's rooms are ES modules that keep to their own concerns; Node
// reads them without a browser.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const WebDir = path.resolve(__dirname, '../../web');
// The page's rooms: everything in web/ but the offline worker and the build
// step that makes the app.
const Rooms = fs.readdirSync(WebDir).filter((f) => f.endsWith('.js') && f !== 'sw.js' && f !== 'pack.js');
const codeOf = (file) => fs.readFileSync(path.join(WebDir, file), 'utf8').replace(/\/\/.*$/gm, '');

// What a room imports ({ names, from }, a dynamic import with no names) and
// the names it exports.
function importsOf(code) {
  const found = [...code.matchAll(/\bimport\s*\{([^}]*)\}\s*from\s*'([^']+)'/g)].map((m) => ({
    names: m[1]
      .split(',')
      .map((n) => n.trim().split(/\s+as\s+/)[0])
      .filter(Boolean),
    from: m[2],
  }));
  for (const m of code.matchAll(/\bimport\s*\(\s*'([^']+)'\s*\)/g)) found.push({ names: [], from: m[1] });
  return found;
}
const exportsOf = (code) => [...code.matchAll(/\bexport\s+(?:function|const|let|class)\s+(\w+)/g)].map((m) => m[1]);

test('only the bridge loads the module, touches its memory or calls it', () => {
  assert.ok(Rooms.includes('bridge.js'));
  for (const file of Rooms) {
    const code = codeOf(file);
    const touches =
      /\bModule\b|\bHEAP(U?8|U?16|U?32|F32|F64)\b|\b_Verdlow\w+/.test(code) ||
      importsOf(code).some((i) => i.from === './verdlow.js');
    assert.equal(touches, file === 'bridge.js', file);
  }
});

// The page names one script; the others come by its imports, and each name
// imported is one the room it comes from exports. A room no import reaches
// never runs.
test("every room is reached from the page's script, by names the rooms export", () => {
  const page = fs.readFileSync(path.join(WebDir, 'index.html'), 'utf8');
  const entries = [...page.matchAll(/<script\b([^>]*)>/g)].map((m) => m[1]);
  assert.deepEqual(entries, [' type="module" src="startup.js"']);
  const reached = new Set();
  const visit = (file) => {
    if (reached.has(file)) return;
    reached.add(file);
    const code = codeOf(file);
    assert.doesNotMatch(code, /^\s*'use strict'/m, `${file} is a module, strict already`);
    for (const { names, from } of importsOf(code)) {
      if (from === './verdlow.js') continue; // the module's script, made by the link
      const target = from.replace(/^\.\//, '');
      assert.ok(Rooms.includes(target), `${file} imports ${from}, which is no room`);
      const exported = exportsOf(codeOf(target));
      for (const name of names)
        assert.ok(exported.includes(name), `${file} imports ${name}, which ${from} does not export`);
      visit(target);
    }
  };
  visit('startup.js');
  assert.deepEqual([...reached].sort(), [...Rooms].sort());
});
