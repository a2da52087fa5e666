'use strict';

// Its own process: the module's device enumerator does not exist yet when this file starts.
const test = require('node:test');
const assert = require('node:assert/strict');
const { sim, loadModule, resources, assertNothingLeaked } = require('./helpers');

const addon = loadModule();

test('without an enumerator the list is empty, and the next call creates one', () => {
  sim.reset();
  const before = resources();
  sim.failCall('CoCreateInstance:MMDeviceEnumerator', 1, 0x80040154);
  assert.deepEqual(addon.getDevices(), []);
  assertNothingLeaked(before);
  assert.deepEqual(addon.getDevices(), [
    { id: sim.speakersId, name: 'Speakers', isDefault: true },
  ]);
  assert.equal(sim.liveObjects('IMMDeviceEnumerator'), 1);
});
