// The page script's files keep to their own concerns; Node reads them
// without a browser.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const WebDir = path.resolve(__dirname, '../../web');
// The page script's files: everything in web/ but the offline worker and the
// build step that makes the app.
const PageScripts = fs.readdirSync(WebDir).filter((f) => f.endsWith('.js') && f !== 'sw.js' && f !== 'pack.js');

test('only the bridge touches the module or its memory', () => {
  assert.ok(PageScripts.includes('bridge.js'));
  for (const file of PageScripts) {
    const code = fs.readFileSync(path.join(WebDir, file), 'utf8').replace(/\/\/.*$/gm, '');
    const touches = /\bModule\b|\bHEAP(U?8|U?16|U?32|F32|F64)\b/.test(code);
    assert.equal(touches, file === 'bridge.js', file);
  }
});
