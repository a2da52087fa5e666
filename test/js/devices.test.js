'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { sim, loadModule, resources, assertNothingLeaked } = require('./helpers');

const addon = loadModule();

const ROLES = ['console', 'multimedia', 'communications'];

// A clean slate of render devices a, b, c (b the default) plus devices that must never show.
function setUpDevices() {
  sim.reset();
  sim.clearDevices();
  for (const [id, name] of [['{a}', 'Speakers'], ['{b}', 'Headphones \u00E9\u{1F600}'],
    ['{c}', 'HDMI']]) {
    assert.equal(sim.addDevice({ id, name }), true);
  }
  sim.addDevice({ id: '{mic}', name: 'Microphone', flow: 'capture' });
  sim.addDevice({ id: '{off}', name: 'Disabled', state: 'disabled' });
  sim.addDevice({ id: '{gone}', name: 'Not present', state: 'notpresent' });
  sim.addDevice({ id: '{unplugged}', name: 'Unplugged', state: 'unplugged' });
  for (const role of ROLES) sim.setDefault(role, '{b}');
}

test.beforeEach(setUpDevices);

test('lists the active outputs in enumeration order, marking only the default', () => {
  const devices = addon.getDevices();
  assert.deepEqual(devices, [
    { id: '{a}', name: 'Speakers' },
    { id: '{b}', name: 'Headphones \u00E9\u{1F600}', isDefault: true },
    { id: '{c}', name: 'HDMI' },
  ]);
  assert.deepEqual(devices.map((d) => Object.keys(d)),
    [['id', 'name'], ['id', 'name', 'isDefault'], ['id', 'name']]);
  assert.equal(Object.hasOwn(devices[0], 'isDefault'), false);
});

test('the default is found by the console role and the exact id', () => {
  const cases = [
    // [console default, devices to add, index marked or -1]
    ['{a}', [], 0],
    ['', [], -1],
    ['{B}', [['{B}', 'case differs']], 3],
    ['{b}x', [['{b}x', 'longer id']], 3],
  ];
  for (const [defaultId, extra, marked] of cases) {
    setUpDevices();
    for (const [id, name] of extra) sim.addDevice({ id, name });
    sim.setDefault('console', defaultId);
    const devices = addon.getDevices();
    assert.deepEqual(devices.flatMap((d, i) => (d.isDefault === true ? [i] : [])),
      marked === -1 ? [] : [marked], `default ${JSON.stringify(defaultId)}`);
  }
  // The other roles play no part.
  setUpDevices();
  sim.setDefault('console', '{c}');
  assert.equal(addon.getDevices()[2].isDefault, true);
});

test('a device without an id is not marked when there is no default either', () => {
  sim.setDefault('console', '');
  sim.failCall('IMMDevice::GetId', 1, 0x8007000e);
  assert.deepEqual(addon.getDevices()[0], { id: '', name: 'Speakers' });
});

test('no device gives an empty array', () => {
  sim.clearDevices();
  assert.deepEqual(addon.getDevices(), []);
});

test('names: empty, missing and of another type give the empty string', () => {
  sim.clearDevices();
  sim.addDevice({ id: '{empty}', name: '' });
  sim.addDevice({ id: '{none}', name: 'x', nameKind: 'empty' });
  sim.addDevice({ id: '{number}', name: 'x', nameKind: 'nottext' });
  assert.deepEqual(addon.getDevices().map((d) => d.name), ['', '', '']);
});

test('each call gives a fresh array that follows the changes', () => {
  const first = addon.getDevices();
  const second = addon.getDevices('ignored', 1);
  assert.notEqual(first, second);
  assert.deepEqual(first, second);

  sim.setDeviceState('{a}', 'unplugged');
  sim.setDefault('console', '{c}');
  assert.deepEqual(addon.getDevices(), [
    { id: '{b}', name: 'Headphones \u00E9\u{1F600}' },
    { id: '{c}', name: 'HDMI', isDefault: true },
  ]);
});

test('each listing makes one enumerator of its own and keeps none', () => {
  for (let listings = 1; listings <= 3; listings++) {
    addon.getDevices();
    assert.equal(sim.callCount('CoCreateInstance:MMDeviceEnumerator'), listings);
    assert.equal(sim.liveObjects('IMMDeviceEnumerator'), 0);
  }
});

// Core Audio failures at each step: what is missing counts as empty, the rest is listed.
test('Core Audio failures give what could be read', () => {
  const all = [
    { id: '{a}', name: 'Speakers' },
    { id: '{b}', name: 'Headphones \u00E9\u{1F600}', isDefault: true },
    { id: '{c}', name: 'HDMI' },
  ];
  const cases = [
    ['CoCreateInstance:MMDeviceEnumerator', 1, []],
    ['IMMDeviceEnumerator::EnumAudioEndpoints', 1, []],
    ['IMMDeviceCollection::GetCount', 1, []],
    ['IMMDeviceEnumerator::GetDefaultAudioEndpoint', 1, all.map(({ id, name }) => ({ id, name }))],
    ['IMMDeviceCollection::Item', 2, [all[0], { id: '', name: '' }, all[2]]],
    // The first GetId is the default's; the third is device b's own.
    ['IMMDevice::GetId', 3, [all[0], { id: '', name: all[1].name }, all[2]]],
    ['IMMDevice::OpenPropertyStore', 1, [{ id: '{a}', name: '' }, all[1], all[2]]],
    ['IPropertyStore::GetValue', 3, [all[0], all[1], { id: '{c}', name: '' }]],
  ];
  for (const [op, nth, expected] of cases) {
    setUpDevices();
    const before = resources();
    sim.failCall(op, nth, 0x80004005);
    assert.deepEqual(addon.getDevices(), expected, op);
    assert.deepEqual(addon.getDevices(), all, `the listing after a failed ${op}`);
    assertNothingLeaked(before);
  }
});

test('every call gives back what it obtained', () => {
  const before = resources();
  for (let i = 0; i < 3; i++) addon.getDevices();
  sim.clearDevices();
  addon.getDevices();
  assertNothingLeaked(before);
});
