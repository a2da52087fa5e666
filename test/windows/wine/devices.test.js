'use strict';

// The level, the device list and the default-device switch over Wine's Core Audio, whose endpoints
// are the sinks of the private PulseAudio that scripts/windows/with-wine.sh starts.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadModule } = require('../helpers');

const addon = loadModule();
const ENDPOINT_ID =
  /^\{0\.0\.0\.00000000\}\.\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$/i;

test('getVolume reads Wine\'s fixed level of 1.0', () => {
  assert.equal(addon.getVolume(), 100);
});

test('getDevices lists the sinks by name and endpoint id, the default one marked', () => {
  const devices = addon.getDevices();
  // Wine adds "PulseAudio", a device that follows PulseAudio's default sink; it is the
  // default endpoint for every role. The order follows the default sink, so it is not fixed.
  assert.deepEqual(devices.map((d) => d.name).sort(), ['Headphones', 'PulseAudio', 'Speakers']);
  for (const device of devices) {
    assert.match(device.id, ENDPOINT_ID);
    assert.deepEqual(Object.keys(device), device.name === 'PulseAudio'
      ? ['id', 'name', 'isDefault'] : ['id', 'name']);
  }
  assert.equal(devices.find((d) => d.name === 'PulseAudio').isDefault, true);
  assert.equal(new Set(devices.map((d) => d.id)).size, devices.length);
  assert.deepEqual(addon.getDevices(), devices);
  assert.deepEqual(addon.getDevices(), devices);
});

test('setDefaultDevice: false without the policy-config class, a TypeError without an id', () => {
  // Wine registers no policy-config class (REGDB_E_CLASSNOTREG).
  for (const id of [...addon.getDevices().map((d) => d.id), '', 'no such device']) {
    assert.equal(addon.setDefaultDevice(id), false, JSON.stringify(id));
  }
  for (const args of [[], [42], [null]]) {
    assert.throws(() => addon.setDefaultDevice(...args), TypeError, `setDefaultDevice(${args})`);
  }
});
