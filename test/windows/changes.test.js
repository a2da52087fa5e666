'use strict';

// What changes the machine's volume, mute state or default device, and puts each back.
// test/js/restore.test.js runs this over the simulation to see that it does.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadModule, loadTestAddon } = require('./helpers');

const addon = loadModule();
const level = loadTestAddon('level');
const defaultId = () => addon.getDevices().find((device) => device.isDefault)?.id;

test('the setters give back their results, and the getters see what the device took', (t) => {
  const found = { level: level.get(), muted: addon.getMute() };
  t.after(() => {
    level.set(found.level);
    addon.setMute(found.muted); // last: setting a level changes the mute state
  });
  const cases = [
    ['setMute', true, true],
    ['setMute', false, false],
    // 0.53 in single precision, times 100, is 52.99999...: truncated.
    ['setVolume', 53, 52],
    ['setVolume', 0, 0],
    ['setVolume', 10, 10],
    ['setVolumeStep', 5, undefined],
    ['setVolumeStep', 0, undefined],
    ['setVolumeStep', 10, undefined],
  ];
  for (const [name, arg, expected] of cases) {
    assert.equal(addon[name](arg), expected, `${name}(${arg})`);
    // A driver may round a level or refuse it, so the device has the last word.
    assert.equal(addon.getVolume(), Math.trunc(Math.fround(level.get() * 100)));
  }
});

test('a switch that reports success shows in the list, any other changes nothing', (t) => {
  const found = defaultId();
  assert.equal(addon.setDefaultDevice('no such device'), false);
  if (found === undefined) return; // "no default" could not be put back
  t.after(() => addon.setDefaultDevice(found));
  for (const { id } of addon.getDevices()) {
    const before = defaultId();
    const switched = addon.setDefaultDevice(id);
    assert.equal(defaultId(), switched ? id : before);
  }
});
