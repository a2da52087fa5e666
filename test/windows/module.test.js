'use strict';

// What changes nothing on the machine: the export object, the getters, the device list, and the
// argument errors (C++ exceptions turned into JavaScript ones).
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadModule, binaryPath } = require('./helpers');

const addon = loadModule();

test('the package entry exports the binary\'s own object', () => {
  assert.equal(addon, require(binaryPath()));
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

test('the getters give a percentage and a boolean; 0 and false without a device', () => {
  const state = [addon.getVolume(), addon.getMute()];
  assert.ok(Number.isInteger(state[0]) && state[0] >= 0 && state[0] <= 100, `${state[0]}`);
  assert.equal(typeof state[1], 'boolean');
  if (addon.getDevices().length === 0) assert.deepEqual(state, [0, false]);
});

test('the devices have distinct ids, and at most one is the default', () => {
  const devices = addon.getDevices();
  for (const { id, name, ...rest } of devices) {
    assert.match(id, /^\{0\.0\.0\.00000000\}\./);
    assert.equal(typeof name, 'string');
    assert.deepEqual(rest, 'isDefault' in rest ? { isDefault: true } : {});
  }
  assert.equal(new Set(devices.map((d) => d.id)).size, devices.length);
  assert.ok(devices.filter((d) => d.isDefault).length <= 1);
  if (process.env.QUILLFEN_NO_AUDIO) assert.deepEqual(devices, []);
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
