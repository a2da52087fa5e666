'use strict';

// The module built with Node-API calls that can be told to fail: every failure becomes a
// JavaScript exception and gives back what the call had obtained.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { sim, buildDir, resources, assertNothingLeaked, VK } = require('./helpers');

const file = path.join(buildDir, 'quillfen_napifault.node');

test('a failed export leaves the earlier ones and throws from the load', () => {
  sim.napiClearFaults();
  sim.napiFail('napi_set_named_property', 4);
  const module_ = { exports: {} };
  assert.throws(() => process.dlopen(module_, file), Error);
  assert.deepEqual(Object.keys(module_.exports), ['version', 'copyright', 'getMute']);
});

// Loaded again, now without faults: the library is the same, the exports object new.
sim.napiClearFaults();
const module_ = { exports: {} };
process.dlopen(module_, file);
const addon = module_.exports;

test.beforeEach(() => {
  sim.reset();
  sim.napiClearFaults();
});

test('getDevices gives everything back when a Node-API call fails', () => {
  sim.addDevice({ id: '{b}', name: 'Headphones' });
  const cases = [
    ['napi_create_array', 1],
    ['napi_create_object', 1],
    ['napi_create_object', 2],
    ['napi_create_string_utf16', 1],
    ['napi_create_string_utf16', 4],
    ['napi_set_named_property', 2],
    ['napi_get_boolean', 1],
    ['napi_set_named_property', 3],
    ['napi_set_element', 2],
  ];
  for (const [call, nth] of cases) {
    const before = resources();
    sim.napiFail(call, nth);
    assert.throws(() => addon.getDevices(), Error, `${call} #${nth}`);
    sim.napiClearFaults();
    assertNothingLeaked(before);
    assert.equal(addon.getDevices().length, 2);
  }
});

test('a failed argument read throws before anything changes', () => {
  const cases = [
    ['napi_typeof', () => addon.setVolume(50)],
    ['napi_get_value_int32', () => addon.setVolume(50)],
    ['napi_get_value_int32', () => addon.setVolumeStep(5)],
    ['napi_get_value_bool', () => addon.setMute(true)],
    ['napi_get_value_string_utf8', () => addon.setDefaultDevice(sim.speakersId)],
  ];
  for (const [call, run] of cases) {
    const before = resources();
    const device = sim.getDevice(sim.speakersId);
    const comCalls = sim.callCount('CoInitialize') + sim.callCount('CoInitializeEx');
    sim.napiFail(call, 1);
    assert.throws(run, Error, call);
    sim.napiClearFaults();
    assert.deepEqual(sim.getDevice(sim.speakersId), device, call);
    assert.equal(sim.callCount('CoInitialize') + sim.callCount('CoInitializeEx'), comCalls, call);
    assertNothingLeaked(before);
  }
});

test('a failed start leaves nothing current or running', async () => {
  for (const call of ['napi_create_promise', 'napi_create_threadsafe_function']) {
    const threads = sim.liveThreads();
    sim.napiFail(call, 1);
    assert.throws(() => addon.startVolumeKeyListen(() => {}), Error, call);
    sim.napiClearFaults();
    assert.equal(sim.hotKeyHolder(VK.up), 0);
    assert.equal(sim.liveThreads(), threads);
    addon.stopVolumeKeyListen();
  }
  const ended = addon.startVolumeKeyListen(() => {});
  addon.stopVolumeKeyListen();
  assert.equal(await ended, true);
});

test('a failed promise resolution in the finaliser is swallowed', async () => {
  let resolved = false;
  const ended = addon.startVolumeKeyListen(() => {});
  ended.then(() => { resolved = true; });
  const resolutions = sim.napiCallCount('napi_resolve_deferred');
  sim.napiFail('napi_resolve_deferred', 1);
  addon.stopVolumeKeyListen();
  // Wait for the finaliser's attempt, turn by turn.
  while (sim.napiCallCount('napi_resolve_deferred') === resolutions) {
    await new Promise((resolve) => setImmediate(resolve));
  }
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(sim.hotKeyHolder(VK.up), 0);
  assert.equal(resolved, false);
  sim.napiClearFaults();
  // The next start works: nothing is left current.
  const next = addon.startVolumeKeyListen(() => {});
  addon.stopVolumeKeyListen();
  assert.equal(await next, true);
});
