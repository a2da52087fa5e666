'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { sim, loadModule, resources, assertNothingLeaked, HEADPHONES } = require('./helpers');

const addon = loadModule();
const speakers = sim.speakersId;

test.beforeEach(() => {
  sim.reset();
  sim.addDevice({ id: HEADPHONES, name: 'Headphones' });
});

test('an id that is no string throws a TypeError before any COM call', () => {
  const before = resources();
  const calls = sim.callCount('CoInitializeEx') + sim.callCount('CoCreateInstance');
  for (const args of [[], [42], [null], [undefined], [{}], [new String(speakers)], [true]]) {
    assert.throws(() => addon.setDefaultDevice(...args), TypeError, `setDefaultDevice(${args})`);
  }
  assert.equal(sim.callCount('CoInitializeEx') + sim.callCount('CoCreateInstance'), calls);
  assertNothingLeaked(before);
});

test('an id from getDevices becomes the console default', () => {
  const before = resources();
  const headphones = addon.getDevices().find((d) => d.name === 'Headphones');
  assert.equal(addon.setDefaultDevice(headphones.id, 'ignored'), true);
  assert.equal(sim.getDefault('console'), HEADPHONES);
  assert.equal(sim.getDefault('multimedia'), speakers);
  assert.equal(sim.getDefault('communications'), speakers);
  assert.deepEqual(addon.getDevices().filter((d) => d.isDefault).map((d) => d.id), [HEADPHONES]);
  assertNothingLeaked(before);
});

test('the result is the sign of the switch result', () => {
  assert.equal(addon.setDefaultDevice('{no such device}'), false);
  assert.equal(addon.setDefaultDevice(''), false);
  for (const [code, expected] of [[0x1, true], [0x2, true], [0x80004005, false],
    [0x80070490, false]]) {
    sim.failCall('IPolicyConfig::SetDefaultEndpoint', 1, code, true);
    assert.equal(addon.setDefaultDevice(HEADPHONES), expected, `0x${code.toString(16)}`);
  }
});

test('without the policy-config class the result is false and no method is called', () => {
  sim.setPolicyConfigAvailable(false);
  assert.equal(addon.setDefaultDevice(HEADPHONES), false);
  assert.equal(sim.callCount('IPolicyConfig::SetDefaultEndpoint'), 0);
  assert.equal(sim.getDefault('console'), speakers);
});

test('the id reaches the switch whole, as UTF-16', () => {
  const ids = ['{\u00E9}', '{\u{1F600}}', `{${'x'.repeat(10000)}}`, '\u00E9\u{1F600}\u4E2D',
    // Every payload bit of a two-, three- and four-byte sequence.
    '{\u0416\u07FF}', '{\uD55C\uFFFC}', '{\u{FFFFF}\u{10FFFF}}'];
  for (const id of ids) {
    sim.addDevice({ id, name: 'named' });
    assert.equal(addon.setDefaultDevice(id), true, id.slice(0, 20));
    assert.equal(sim.lastPolicyConfigId(), id);
    // And back through getDevices: the same units in both directions.
    assert.equal(addon.getDevices().find((d) => d.isDefault).id, id);
  }
  // The switch reads a null-terminated text: it sees the part before a zero character.
  assert.equal(addon.setDefaultDevice(`${HEADPHONES}\0tail`), true);
  assert.equal(sim.lastPolicyConfigId(), HEADPHONES);
});

test('each call creates and releases its own object and leaves COM as it was', () => {
  const before = resources();
  for (let i = 1; i <= 3; i++) {
    addon.setDefaultDevice(i % 2 ? HEADPHONES : speakers);
    assert.equal(sim.callCount('CoCreateInstance:PolicyConfig'), i);
    assert.equal(sim.liveObjects('IPolicyConfig'), 0);
  }
  assertNothingLeaked(before);
});

// A desktop application's main thread is in a single-threaded apartment.
test('on a thread that is in an apartment already, calls work and leave it as it was', () => {
  for (const apartment of ['sta', 'mta']) {
    assert.equal(sim.comInitialize(apartment), 0);
    try {
      assert.equal(addon.setDefaultDevice(HEADPHONES), true);
      assert.equal(addon.getVolume(), 100);
      assert.equal(addon.getDevices().length, 2);
      assert.equal(sim.comInitDepth(), 1, apartment);
      assert.equal(sim.comApartment(), apartment);
    } finally {
      sim.comUninitialize();
    }
    assert.equal(sim.comApartment(), 'none');
  }
});
