'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { sim, loadModule, resources, assertNothingLeaked } = require('./helpers');

const addon = loadModule();
const speakers = sim.speakersId;

test.beforeEach(() => sim.reset());

test('version is 1.0.6 whatever the arguments', () => {
  assert.equal(addon.version(), '1.0.6');
  assert.equal(addon.version(1, 2), '1.0.6');
});

test('copyright is the whole one-line notice', () => {
  const notice = addon.copyright();
  assert.match(notice, /^Copyright \u00A9 \d{4}-\d{4} Quillfen\. All rights reserved\.$/);
  assert.equal(notice.length, Buffer.byteLength(notice, 'utf8') - 1);
});

test('getMute gives the boolean mute state', () => {
  for (const muted of [true, false]) {
    sim.setMuted(speakers, muted);
    assert.equal(addon.getMute(), muted);
  }
});

test('getVolume truncates the single-precision percent', () => {
  const expected = (k) => (k === 53 ? 52 : k === 59 ? 58 : k);
  for (let k = 0; k <= 100; k++) {
    sim.setLevel(speakers, k / 100);
    assert.equal(addon.getVolume(), expected(k), `level ${k}/100`);
  }
  sim.setLevel(speakers, 0.125);
  assert.equal(addon.getVolume(), 12);
});

test('a muted endpoint reports its level', () => {
  sim.setLevel(speakers, 0.4);
  sim.setMuted(speakers, true);
  assert.equal(addon.getMute(), true);
  assert.equal(addon.getVolume(), 40);
});

test('without an output device the getters give false and 0', () => {
  sim.clearDevices();
  assert.equal(addon.getMute(), false);
  assert.equal(addon.getVolume(), 0);
});

test('arguments are ignored', () => {
  sim.setLevel(speakers, 0.3);
  sim.setMuted(speakers, true);
  assert.equal(addon.getVolume(true), 30);
  assert.equal(addon.getMute('x', 1), true);
});

test('the getters give back every object and COM initialisation', () => {
  const before = resources();
  addon.getMute();
  addon.getVolume();
  sim.clearDevices();
  addon.getMute();
  addon.getVolume();
  assertNothingLeaked(before);
});
