'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { sim, buildDir } = require('./helpers');

const NAMES = [
  'version', 'copyright', 'getMute', 'setMute', 'setVolumeStep', 'getVolume', 'setVolume',
  'startVolumeKeyListen', 'stopVolumeKeyListen', 'getDevices', 'setDefaultDevice',
];

// Loaded by hand, once, so that the object the host passed in can be compared.
sim.reset();
const module_ = { exports: {} };
const given = module_.exports;
const threadsBefore = sim.liveThreads();
process.dlopen(module_, path.join(buildDir, 'quillfen.node'));
const addon = module_.exports;

test('loading makes no COM call and starts no thread', () => {
  for (const op of ['CoInitialize', 'CoInitializeEx', 'CoCreateInstance', 'RegisterHotKey']) {
    assert.equal(sim.callCount(op), 0, op);
  }
  assert.equal(sim.liveThreads(), threadsBefore);
});

test('the exports object given by the host comes back with the eleven functions in order', () => {
  assert.equal(addon, given);
  assert.deepEqual(Reflect.ownKeys(addon), NAMES);
  for (const name of NAMES) {
    assert.equal(typeof addon[name], 'function', name);
    assert.equal(addon[name].name, '', name);
  }
});
