'use strict';

// Electron and single-executable applications are Node.js under another name.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { tempDir, succeed } = require('../common/run');
const firstCalls = require('./first-calls');

for (const [where, names] of [
  ['alone in its folder', ['tray.exe']],
  ['beside a node.exe', ['tray.exe', 'node.exe']],
]) {
  test(`a renamed host ${where} gets what node.exe gets, from its first call on`, async (t) => {
    const dir = tempDir(t);
    for (const name of names) fs.copyFileSync(process.execPath, path.join(dir, name));
    const results = JSON.parse(
      succeed(t, path.join(dir, 'tray.exe'), [require.resolve('./first-calls')], { cwd: dir }));
    assert.deepEqual(results, await firstCalls());
    assert.equal(results.refusal, 'TypeError: Argument should be: 0 - 100');
    // On a machine in use another program may hold the keys.
    assert.match(results.listener, /^(ended with true|Error: RegisterHotKey \w+ failed)$/);
  });
}
