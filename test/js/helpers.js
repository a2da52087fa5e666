'use strict';

// Shared by the suites: the module as built, the simulation's control addon, and the check
// that a call gave back everything it obtained.
const assert = require('node:assert/strict');
const path = require('node:path');

const buildDir = path.join(__dirname, '..', '..', 'build', 'Release');
const sim = require(path.join(buildDir, 'winsim_control.node'));

function loadModule(name = 'quillfen') {
  return require(path.join(buildDir, `${name}.node`));
}

// What a call must give back: objects, COM texts, and every thread's COM state.
function resources() {
  return {
    objects: sim.liveObjects(),
    allocations: sim.liveAllocations(),
    comDepth: sim.comInitDepth(),
    openComInits: sim.openComInits(),
    apartment: sim.comApartment(),
    withoutCom: sim.useWithoutComCount(),
    unbalanced: sim.unbalancedUninitCount(),
    outlivedApartment: sim.outlivedApartmentCount(),
  };
}

function assertNothingLeaked(before) {
  // Even an object that was there before the call must not have outlived its apartment.
  assert.deepEqual(resources(), { ...before, outlivedApartment: 0 });
}

const HEADPHONES = '{0.0.0.00000000}.{headphones}';

module.exports = { sim, loadModule, resources, assertNothingLeaked, buildDir, HEADPHONES };

const VK = { up: 0xaf, down: 0xae, mute: 0xad };
const DEBOUNCE_NS = 10_000_000;
// How long sim.holdCall keeps a thread back. Sound code waits for it, however long it is.
const HOLD_MS = 300;
// Forty days, and 15 ms short of a full second: a listener's second press falls into the next one.
const UPTIME_NS = 40 * 86_400e9 - 15_000_000;

// Runs body with a started listener on the manual clock, then stops it and waits for its
// end. body gets press(vk, afterNs, repeat): moves the clock on by afterNs, presses the key (or
// repeats it, as a held key does) and waits until the listener has taken the message, so that
// nothing depends on the machine's speed.
// Resolves to the events the callback received, all of them, since the listener delivers
// every queued event before its promise resolves.
async function listen(addon, body = () => {}) {
  sim.useManualClock(UPTIME_NS);
  const events = [];
  const ended = addon.startVolumeKeyListen((value) => events.push(value));
  const thread = sim.hotKeyHolder(VK.up);
  assert.notEqual(thread, 0, 'the listener holds the volume keys');
  const press = (vk, afterNs = DEBOUNCE_NS, repeat = false) => {
    sim.advanceClock(afterNs);
    assert.equal(sim.pressKey(vk, repeat), true);
    assert.equal(sim.waitIdle(thread), true);
  };
  try {
    await body({ press, thread, events });
  } finally {
    addon.stopVolumeKeyListen();
  }
  assert.equal(await ended, true);
  return events;
}

Object.assign(module.exports, { VK, DEBOUNCE_NS, HOLD_MS, listen });
