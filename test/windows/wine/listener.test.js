'use strict';

// The volume-key listener with real key presses (SendInput) under Wine. Each press waits for
// its event and leaves the listener well past its 10 ms debounce before the next one, so a
// slow machine only makes the suite slower. Nothing here measures time.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadModule, loadTestAddon } = require('../helpers');
const { VK, sleep, waitFor } = require('./helpers');

const addon = loadModule();
const keys = loadTestAddon('system');
const PAUSE_MS = 200;

// Starts a listener and gives body press(key), which presses it and waits for its event.
// Resolves to every event the callback got, once the listener has ended.
async function listen(body) {
  const events = [];
  const ended = addon.startVolumeKeyListen((value) => events.push(value));
  const press = async (key) => {
    const before = events.length;
    assert.equal(keys.press(VK[key]), 2);
    await waitFor(() => events.length > before, `the event of ${key}`);
    await sleep(PAUSE_MS);
  };
  try {
    // The registration counts as an accepted press.
    await sleep(PAUSE_MS);
    await body(press);
  } finally {
    addon.stopVolumeKeyListen();
  }
  assert.equal(await ended, true);
  return events;
}

test('each volume key press sends one event with the new level', { timeout: 120_000 }, async () => {
  addon.setVolumeStep(1);
  const presses = ['up', 'down', 'mute', 'mute', 'up'];
  const events = await listen(async (press) => {
    for (const key of presses) await press(key);
  });
  // Wine's level stays 1.0 and it refuses to set one, so each event is the level asked for:
  // up is capped at 100, down asks for 0.99. Its mute state belongs to one COM object, and
  // each press opens the endpoint afresh: every mute press finds it unmuted and mutes.
  assert.deepEqual(events, [100, 99, -1, -1, 100]);
});

test('the keys step by what setVolumeStep set last', { timeout: 120_000 }, async () => {
  const cases = [[10, 'down', 90], [5, 'down', 95], [0, 'down', 100], [0, 'up', 100],
    [1, 'down', 99]];
  const events = await listen(async (press) => {
    for (const [step, key] of cases) {
      addon.setVolumeStep(step);
      await press(key);
    }
  });
  assert.deepEqual(events, cases.map(([, , expected]) => expected));
});

test('a second start while one runs throws; after a stop a start works at once',
  { timeout: 120_000 }, async () => {
    addon.setVolumeStep(1);
    const first = [];
    const second = [];
    const firstEnded = addon.startVolumeKeyListen((value) => first.push(value));
    assert.throws(() => addon.startVolumeKeyListen(() => {}),
      { message: 'The volume key listener is already running' });
    await sleep(PAUSE_MS);
    assert.equal(keys.press(VK.up), 2);
    await waitFor(() => first.length === 1, 'the first listener\'s event');

    // In the same turn: the new listener takes the keys over from the ending one.
    addon.stopVolumeKeyListen();
    const secondEnded = addon.startVolumeKeyListen((value) => second.push(value));
    assert.equal(await firstEnded, true);
    await sleep(PAUSE_MS);
    assert.equal(keys.press(VK.down), 2);
    await waitFor(() => second.length === 1, 'the second listener\'s event');
    addon.stopVolumeKeyListen();
    assert.equal(await secondEnded, true);

    assert.deepEqual(first, [100]);
    assert.deepEqual(second, [99]);
  });
