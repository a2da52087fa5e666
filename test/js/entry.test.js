'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { buildDir } = require('./helpers');

test('the package entry exports the module object itself', () => {
  const entry = require('../..');
  const direct = require(path.join(buildDir, 'quillfen.node'));
  assert.equal(entry, direct);
  assert.equal(entry.version(), '1.0.6');
});

test('import gives that object as the default, and by name what the types declare', async () => {
  const entry = require('../..');
  // Newer versions of Node.js add the name 'module.exports'.
  const { default: whole, 'module.exports': _, ...named } = await import('quillfen');
  assert.equal(whole, entry);
  assert.deepEqual(named, { ...entry });
  const types = fs.readFileSync(path.join(__dirname, '..', '..', 'index.d.ts'), 'utf8');
  assert.deepEqual(types.match(/(?<=^export function )\w+/gm).sort(), Object.keys(named));
});
