'use strict';

// The library's one export is its entry in the static-constructor table (.init_array here,
// .CRT$XCU on Windows), and that entry holds the module constructor's address.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { buildDir } = require('./helpers');

const file = path.join(buildDir, 'quillfen.node');
const run = (tool, ...args) =>
  execFileSync(tool, [...args, file], { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });

test('the one export is the constructor-table entry of ModuleConstructor', () => {
  const exported = run('nm', '-D', '--defined-only').trim().split('\n')
    .map((line) => line.split(/\s+/));
  assert.deepEqual(exported.map(([, , name]) => name), ['_register_addon_']);
  const entry = BigInt(`0x${exported[0][0]}`);

  const [, address, size] = run('readelf', '-SW')
    .match(/\.init_array\s+\S+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)/);
  const start = BigInt(`0x${address}`);
  assert.ok(entry >= start && entry < start + BigInt(`0x${size}`), 'inside .init_array');

  const relocation = run('readelf', '-rW').split('\n')
    .find((l) => l.trim().startsWith(entry.toString(16).padStart(16, '0')));
  const target = BigInt(`0x${relocation.trim().split(/\s+/).pop()}`);
  const constructor = run('nm').split('\n').find((l) => l.includes('ModuleConstructor'));
  assert.equal(target, BigInt(`0x${constructor.split(' ')[0]}`));
});
