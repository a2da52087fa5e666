'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { sim, loadModule, resources, assertNothingLeaked, VK, listen } = require('./helpers');

const addon = loadModule();
const speakers = sim.speakersId;
const device = () => sim.getDevice(speakers);
const f32 = Math.fround;

test.beforeEach(() => sim.reset());

function typeError(message) {
  return (error) => error instanceof TypeError && error.message === message;
}

const NOT_BOOLEANS = [undefined, null, 1, 0, '1', 'true', 1n, new Boolean(true), {}, [], () => {}];
const NOT_NUMBERS = [undefined, null, true, '50', 50n, new Number(50), {}, [50], Symbol('x')];

// A refused call reaches nothing: no COM, no level, mute or step change.
function assertRefused(call, message) {
  const state = { ...device(), calls: sim.callCount('CoInitialize') };
  const before = resources();
  assert.throws(call, typeError(message));
  assert.deepEqual({ ...device(), calls: sim.callCount('CoInitialize') }, state);
  assertNothingLeaked(before);
}

test('setMute checks its argument, sets the state and returns its argument', () => {
  assertRefused(() => addon.setMute(), 'Not enough arguments');
  for (const value of NOT_BOOLEANS) assertRefused(() => addon.setMute(value), 'Invalid arguments');

  for (const [before, value] of [[false, true], [true, true], [true, false], [false, false]]) {
    sim.setMuted(speakers, before);
    assert.equal(addon.setMute(value), value);
    assert.equal(device().muted, value);
  }
  assert.equal(addon.setMute(true, false), true);
  assert.equal(device().muted, true);

  sim.clearDevices();
  assert.equal(addon.setMute(true), true);
});

test('setVolume checks its argument and range', () => {
  assertRefused(() => addon.setVolume(), 'Not enough arguments');
  for (const value of NOT_NUMBERS) assertRefused(() => addon.setVolume(value), 'Invalid arguments');
  // Negative numbers fail the range test as large unsigned ones; beyond 32 bits the low
  // bits count.
  for (const value of [101, -1, -100, 2 ** 31 - 1, -(2 ** 31), 2 ** 32 + 101, 1e10]) {
    assertRefused(() => addon.setVolume(value), 'Argument should be: 0 - 100');
  }
});

test('setVolume sets n/100 in single precision and reports it truncated', () => {
  for (let n = 0; n <= 100; n++) {
    sim.setMuted(speakers, false);
    const expected = n === 53 ? 52 : n === 59 ? 58 : n;
    assert.equal(addon.setVolume(n), expected, `setVolume(${n})`);
    assert.equal(device().level, f32(f32(n) / 100), `level of ${n}`);
    assert.equal(device().muted, n === 0, `mute after ${n}`);
  }
  // Conversions of the number: NaN and the infinities read as 0, fractions truncate, numbers
  // beyond 32 bits keep their low bits; further arguments are ignored.
  const reads = [[NaN, 0], [Infinity, 0], [-Infinity, 0], [50.9, 50], [2 ** 32 + 50, 50],
    [-0, 0]];
  for (const [value, n] of reads) {
    sim.setMuted(speakers, false);
    assert.equal(addon.setVolume(value), n, `setVolume(${value})`);
    assert.equal(device().level, f32(f32(n) / 100));
    assert.equal(device().muted, n === 0);
  }
  assert.equal(addon.setVolume(50, 80), 50);
  assert.equal(device().level, 0.5);
});

test('setVolume unmutes a muted device at any level but 0', () => {
  sim.setMuted(speakers, true);
  assert.equal(addon.setVolume(1), 1);
  assert.equal(device().muted, false);
  addon.setVolume(0);
  assert.equal(device().muted, true);
  assert.equal(device().level, 0);
});

test('setVolumeStep checks its argument and range', () => {
  assertRefused(() => addon.setVolumeStep(), 'Not enough arguments');
  for (const value of NOT_NUMBERS) {
    assertRefused(() => addon.setVolumeStep(value), 'Invalid arguments');
  }
  for (const value of [11, -1, 100, 2 ** 32 + 11]) {
    assertRefused(() => addon.setVolumeStep(value), 'Argument should be: 0 - 10');
  }
});

// The step is seen through the volume keys: one press up from 0.5 sets 0.5 + n/100, both in
// single precision.
test('setVolumeStep stores n/100 in single precision, used from the next key on', async () => {
  const level = 0.25;
  const raisedBy = (step) => f32(f32(level) + f32(step));

  // The default first: setVolumeStep(1) must store the very same value.
  sim.setLevel(speakers, level);
  await listen(addon, ({ press }) => press(VK.up));
  const byDefault = device().level;
  assert.equal(byDefault, raisedBy(f32(1) / 100));

  for (let n = 0; n <= 10; n++) {
    assert.equal(addon.setVolumeStep(n), undefined);
    sim.setLevel(speakers, level);
    const events = await listen(addon, ({ press }) => press(VK.up));
    assert.equal(device().level, raisedBy(f32(f32(n) / 100)), `step ${n}`);
    assert.deepEqual(events, [Math.round(f32(device().level * 100))]);
    if (n === 1) assert.equal(device().level, byDefault);
  }

  // A refused step leaves the stored one in place.
  addon.setVolumeStep(3);
  assert.throws(() => addon.setVolumeStep(11));
  assert.throws(() => addon.setVolumeStep('5'));
  sim.setLevel(speakers, level);
  await listen(addon, ({ press }) => press(VK.up));
  assert.equal(device().level, raisedBy(f32(3) / 100));
  addon.setVolumeStep(1);
});
