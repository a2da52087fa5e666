'use strict';

// The cross-built module in the Windows node.exe: its export object, the getters, and the
// setters' results and argument errors (C++ exceptions of the MinGW-w64 build turned into
// JavaScript ones).
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadModule, prebuilt } = require('./helpers');

const addon = loadModule();

test('the package entry loads the prebuilt binary and exports its object', () => {
  assert.ok(require.cache[prebuilt], 'prebuilds/win32-x64/quillfen.node is loaded');
  assert.equal(addon, require(prebuilt));
});

test('the export object holds the eleven functions, in order and without names', () => {
  assert.deepEqual(Reflect.ownKeys(addon), [
    'version', 'copyright', 'getMute', 'setMute', 'setVolumeStep', 'getVolume', 'setVolume',
    'startVolumeKeyListen', 'stopVolumeKeyListen', 'getDevices', 'setDefaultDevice',
  ]);
  for (const [key, value] of Object.entries(addon)) {
    assert.equal(typeof value, 'function', key);
    assert.equal(value.name, '', key);
  }
});

test('version and copyright', () => {
  assert.equal(addon.version(), '1.0.6');
  // One line, the sign decoded from UTF-8 as one character, and nothing after the full stop.
  assert.match(addon.copyright(), /^Copyright \u00A9 [^\n\r\0]*Quillfen\. All rights reserved\.$/);
});

test('the getters read Wine\'s default endpoint: level 1.0, a mute state', () => {
  assert.equal(typeof addon.getMute(), 'boolean');
  assert.equal(addon.getVolume(), 100);
});

test('the setters give back their results', () => {
  const cases = [
    ['setMute', true, true],
    ['setMute', false, false],
    // 0.53 in single precision, times 100, is 52.99999...: truncated.
    ['setVolume', 53, 52],
    ['setVolume', 0, 0],
    ['setVolume', 100, 100],
    ['setVolumeStep', 5, undefined],
    ['setVolumeStep', 0, undefined],
    ['setVolumeStep', 10, undefined],
  ];
  for (const [name, arg, expected] of cases) {
    assert.equal(addon[name](arg), expected, `${name}(${arg})`);
  }
  addon.setVolumeStep(1);
});

test('the setters\' argument errors are TypeErrors', () => {
  const cases = [
    ['setMute', [], 'Not enough arguments'],
    ['setMute', [1], 'Invalid arguments'],
    ['setMute', ['true'], 'Invalid arguments'],
    ['setVolume', [], 'Not enough arguments'],
    ['setVolume', ['50'], 'Invalid arguments'],
    ['setVolume', [101], 'Argument should be: 0 - 100'],
    ['setVolume', [-1], 'Argument should be: 0 - 100'],
    ['setVolumeStep', [], 'Not enough arguments'],
    ['setVolumeStep', [true], 'Invalid arguments'],
    ['setVolumeStep', [11], 'Argument should be: 0 - 10'],
    ['setVolumeStep', [-1], 'Argument should be: 0 - 10'],
  ];
  for (const [name, args, message] of cases) {
    assert.throws(() => addon[name](...args),
      (error) => error instanceof TypeError && error.message === message,
      `${name}(${args.map((a) => JSON.stringify(a))}) throws TypeError "${message}"`);
  }
});
