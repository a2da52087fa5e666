'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { createHook } = require('node:async_hooks');
const { sim, loadModule, resources, assertNothingLeaked, VK, DEBOUNCE_NS, HOLD_MS, listen } =
  require('./helpers');

const addon = loadModule();
const speakers = sim.speakersId;
const device = () => sim.getDevice(speakers);
const f32 = Math.fround;
const WM_HOTKEY = 0x0312;
const WM_USER = 0x0400;

test.beforeEach(() => {
  sim.reset();
  addon.setVolumeStep(1);
});

const turn = () => new Promise((resolve) => setImmediate(resolve));

async function isPending(promise) {
  const marker = {};
  return (await Promise.race([promise, turn().then(() => marker)])) === marker;
}

// ---- lifecycle -------------------------------------------------------------------------

test('a start without a function throws and starts nothing', () => {
  const threads = sim.liveThreads();
  const posts = sim.callCount('PostThreadMessageA');
  for (const args of [[], [42], ['cb'], [{}], [null]]) {
    assert.throws(() => addon.startVolumeKeyListen(...args), Error, `start(${args})`);
    assert.equal(sim.hotKeyHolder(VK.up), 0);
    assert.equal(sim.liveThreads(), threads);
    assert.equal(addon.stopVolumeKeyListen(), undefined);
  }
  assert.equal(sim.callCount('PostThreadMessageA'), posts);
});

test('the promise stays pending while listening and resolves to true once', async () => {
  let settled = 0;
  const ended = addon.startVolumeKeyListen(() => {});
  ended.then(() => settled++, () => assert.fail('rejected'));
  assert.equal(await isPending(ended), true);
  assert.equal(addon.stopVolumeKeyListen(), undefined);
  assert.equal(addon.stopVolumeKeyListen(), undefined);
  assert.equal(await ended, true);
  await turn();
  assert.equal(settled, 1);
});

test('stops without a running listener do nothing', async () => {
  const posts = sim.callCount('PostThreadMessageA');
  assert.equal(addon.stopVolumeKeyListen(), undefined);
  const ended = addon.startVolumeKeyListen(() => {});
  addon.stopVolumeKeyListen();
  await ended;
  const afterEnd = sim.callCount('PostThreadMessageA');
  assert.equal(addon.stopVolumeKeyListen(), undefined);
  assert.equal(sim.callCount('PostThreadMessageA'), afterEnd);
  assert.equal(afterEnd, posts + 1);
});

test('a stop in the same turn as the start ends the listener, however slow it is', async () => {
  for (const slowAt of ['PeekMessageA', 'RegisterHotKey', 'GetCurrentThreadId', 'GetMessageA']) {
    sim.holdCall(slowAt, 1, HOLD_MS);
    const ended = addon.startVolumeKeyListen(() => {});
    addon.stopVolumeKeyListen();
    assert.equal(await ended, true, slowAt);
    assert.equal(sim.hotKeyHolder(VK.up), 0);
  }
});

test('start, stop and start again at once: both listeners end with true', async () => {
  sim.holdCall('ThreadExit', 1, HOLD_MS); // the first thread is slow to let go of its keys
  const first = addon.startVolumeKeyListen(() => {});
  const firstThread = sim.hotKeyHolder(VK.up);
  addon.stopVolumeKeyListen();
  const second = addon.startVolumeKeyListen(() => {});
  const secondThread = sim.hotKeyHolder(VK.up);
  assert.notEqual(secondThread, 0);
  assert.notEqual(secondThread, firstThread);
  assert.equal(sim.threadAlive(firstThread), false);
  assert.equal(await first, true);
  assert.equal(await isPending(second), true);
  addon.stopVolumeKeyListen();
  assert.equal(await second, true);
});

test('a second start while one runs throws and leaves the first running', async () => {
  const ended = addon.startVolumeKeyListen(() => {});
  const thread = sim.hotKeyHolder(VK.up);
  assert.throws(() => addon.startVolumeKeyListen(() => {}), /already running/);
  assert.equal(sim.hotKeyHolder(VK.up), thread);
  addon.stopVolumeKeyListen();
  assert.equal(await ended, true);
});

test('JavaScript that the host runs in the middle of a start may call the module', async () => {
  const hook = createHook({ init: () => addon.stopVolumeKeyListen() }).enable();
  const ended = addon.startVolumeKeyListen(() => {});
  hook.disable();
  addon.stopVolumeKeyListen();
  assert.equal(await ended, true);
});

test('a key held elsewhere makes the start throw and leaves nothing behind', async () => {
  const keys = [[VK.up, 'RegisterHotKey VK_VOLUME_UP failed'],
    [VK.down, 'RegisterHotKey VK_VOLUME_DOWN failed'],
    [VK.mute, 'RegisterHotKey VK_VOLUME_MUTE failed']];
  for (const [vk, message] of keys) {
    const threads = sim.liveThreads();
    assert.equal(sim.holdHotKeyExternally(vk, true), true);
    sim.holdCall('ThreadExit', 1, HOLD_MS); // the thread is slow to let go of its first keys
    assert.throws(() => addon.startVolumeKeyListen(() => {}), { name: 'Error', message });
    for (const other of [VK.up, VK.down, VK.mute].filter((k) => k !== vk)) {
      assert.equal(sim.hotKeyHolder(other), 0);
    }
    assert.equal(sim.liveThreads(), threads);
    sim.holdHotKeyExternally(vk, false);
  }
  // Nothing was left current: a start now works.
  const events = await listen(addon, ({ press }) => press(VK.mute));
  assert.deepEqual(events, [-1]);
});

test('fifty start/stop cycles leave no thread, object or COM initialisation', async () => {
  const before = resources();
  const threads = sim.liveThreads();
  for (let i = 0; i < 50; i++) {
    const ended = addon.startVolumeKeyListen(() => {});
    const thread = sim.hotKeyHolder(VK.up);
    addon.stopVolumeKeyListen();
    assert.equal(await ended, true);
    assert.equal(sim.threadAlive(thread), false);
    assert.equal(sim.comInitDepth(thread), 0);
  }
  assert.equal(sim.liveThreads(), threads);
  assertNothingLeaked(before);
});

// ---- events ----------------------------------------------------------------------------

test('each volume key sets the level and reports it', async () => {
  // [level, muted, step, key, level after, muted after, event]
  const cases = [
    [0.5, false, 1, VK.up, f32(f32(0.5) + f32(0.01)), false, 51],
    [0.5, false, 1, VK.down, f32(f32(0.5) - f32(0.01)), false, 49],
    [0.5, false, 1, VK.mute, 0.5, true, -1],
    [0.53, true, 1, VK.mute, f32(0.53), false, 53],
    [0.995, false, 1, VK.up, 1, false, 100],
    [0.99, false, 1, VK.up, 1, false, 100],
    [0.3, true, 1, VK.up, f32(f32(0.3) + f32(0.01)), false, 31],
    [0, true, 1, VK.up, f32(0.01), false, 1],
    [0.125, false, 0, VK.up, 0.125, false, 13],
    [0.005, false, 0, VK.up, 0.005, false, 1], // 0.5 in single precision, just below in double
    [0.01, false, 1, VK.down, 0, true, 0],
    [0, true, 1, VK.down, 0, true, 0],
    [0.4, true, 0, VK.up, f32(0.4), false, 40],
    [0, false, 0, VK.up, 0, true, 0],
  ];
  for (const [level, muted, step, key, levelAfter, mutedAfter, event] of cases) {
    const name = `level ${level} muted ${muted} step ${step} key ${key.toString(16)}`;
    sim.setLevel(speakers, level);
    sim.setMuted(speakers, muted);
    addon.setVolumeStep(step);
    const events = await listen(addon, ({ press }) => press(key));
    assert.deepEqual(events, [event], name);
    assert.equal(device().level, f32(levelAfter), name);
    assert.equal(device().muted, mutedAfter, name);
  }
});

// Volume down to one percent: a result below the double 0.01 becomes 0.0.
test('volume down floors results below 0.01 to 0', async () => {
  const floored = [[2, 1], [3, 2], [4, 3], [6, 5], [8, 7], [10, 9], [11, 10], [1, 0]];
  const kept = [[5, 4], [7, 6], [9, 8]];
  for (const [n, k] of [...floored, ...kept]) {
    sim.setLevel(speakers, n / 100);
    sim.setMuted(speakers, false);
    addon.setVolumeStep(k);
    const events = await listen(addon, ({ press }) => press(VK.down));
    const isFloored = floored.some(([a, b]) => a === n && b === k);
    assert.deepEqual(events, [isFloored ? 0 : 1], `(${n}, ${k})`);
    assert.equal(device().muted, isFloored, `(${n}, ${k})`);
    assert.equal(device().level, isFloored ? 0 : f32(f32(n / 100) - f32(k / 100)));
  }
});

test('the mute key toggles, reporting -1 and then the level', async () => {
  sim.setLevel(speakers, 0.26);
  const events = await listen(addon, ({ press }) => {
    press(VK.mute);
    press(VK.mute);
    press(VK.mute);
  });
  assert.deepEqual(events, [-1, 26, -1]);
  assert.equal(device().muted, true);
});

test('without a default device every accepted press reports 0 and changes nothing', async () => {
  sim.setLevel(speakers, 0.5);
  for (const role of ['console', 'multimedia', 'communications']) sim.setDefault(role, '');
  const events = await listen(addon, ({ press, thread }) => {
    press(VK.up);
    press(VK.down);
    press(VK.mute);
    sim.advanceClock(DEBOUNCE_NS);
    sim.postThreadMessage(thread, WM_HOTKEY, 9, 0);
    sim.waitIdle(thread);
  });
  assert.deepEqual(events, [0, 0, 0, 0]);
  assert.deepEqual([device().level, device().muted], [0.5, false]);
});

test('unknown hotkeys and other messages send nothing', async () => {
  sim.setLevel(speakers, 0.5);
  const events = await listen(addon, ({ press, thread }) => {
    // An unknown id is accepted, so a press 5 ms later is passed over.
    sim.advanceClock(DEBOUNCE_NS);
    sim.postThreadMessage(thread, WM_HOTKEY, 9, 0);
    sim.waitIdle(thread);
    press(VK.up, 5_000_000);
    // Accepted, 10 ms after the unknown one.
    press(VK.up, 5_000_000);
    // Other messages do not move the last accepted time.
    sim.advanceClock(5_000_000);
    sim.postThreadMessage(thread, WM_USER, 0, 0);
    sim.waitIdle(thread);
    press(VK.up, 5_000_000);
  });
  assert.deepEqual(events, [51, 52]);
});

test('events come in the order of the presses, each with the step of its moment', async () => {
  sim.setLevel(speakers, 0.5);
  const events = await listen(addon, ({ press }) => {
    press(VK.up);
    addon.setVolumeStep(5);
    press(VK.up);
    press(VK.down);
    addon.setVolumeStep(10);
    press(VK.down);
    press(VK.mute);
  });
  assert.deepEqual(events, [51, 56, 51, 41, -1]);
});

test('presses within 10 ms of the last accepted one are passed over', async () => {
  const ms = 1_000_000;
  // [clock steps between presses, number of events]
  const cases = [
    [[10 * ms - 1], 0], // within 10 ms of the registration
    [[10 * ms], 1],
    [[10 * ms, 5 * ms, 6 * ms], 2], // a passed-over press does not move the time
    [[10 * ms, 10 * ms], 2],
    [[10 * ms, 10 * ms - 1], 1],
    [[10 * ms, 1000 * ms], 2],
    // A held key: repeats every 3 ms, accepted at 0, 12, 24 ms after the first.
    [[10 * ms, 3 * ms, 3 * ms, 3 * ms, 3 * ms, 3 * ms, 3 * ms, 3 * ms, 3 * ms], 3],
  ];
  for (const [steps, count] of cases) {
    sim.setLevel(speakers, 0.5);
    const events = await listen(addon, ({ press }) => {
      steps.forEach((step, i) => press(VK.down, step, i > 0));
    });
    assert.equal(events.length, count, JSON.stringify(steps));
    assert.deepEqual(events, [49, 48, 47].slice(0, count));
  }
});

test('no stretch of uptime makes the keys go dead', async () => {
  // Doubling pauses up to a day: arithmetic that overflows turns one of them negative.
  const pauses = Array.from({ length: 24 }, (_, i) => DEBOUNCE_NS * 2 ** i);
  const events = await listen(addon, ({ press }) => pauses.forEach((ns) => press(VK.mute, ns)));
  assert.equal(events.length, pauses.length);
});

test('a listener gives back every object and COM initialisation of its thread', async () => {
  const before = resources();
  let thread = 0;
  sim.setMuted(speakers, true);
  await listen(addon, ({ press, thread: t }) => {
    thread = t;
    press(VK.up);
    press(VK.down);
    press(VK.mute);
    press(VK.mute);
  });
  assert.equal(sim.threadAlive(thread), false);
  assert.equal(sim.comInitDepth(thread), 0);
  assertNothingLeaked(before);
});

test('a failing GetMessageA ends the listener instead of the process', async () => {
  const ended = addon.startVolumeKeyListen(() => {});
  const thread = sim.hotKeyHolder(VK.up);
  sim.failCall('GetMessageA', 1, -1);
  // The thread may already wait in GetMessageA: a message wakes it for the failing call.
  sim.postThreadMessage(thread, WM_USER, 0, 0);
  assert.equal(await ended, true);
  assert.equal(sim.threadAlive(thread), false);
  // Nothing is left current: the next start works.
  const events = await listen(addon, ({ press }) => press(VK.mute));
  assert.deepEqual(events, [-1]);
});
