'use strict';
// The control addon's translation between JS values and the simulation: if it garbles an id,
// a level or a code, the suites that drive the module through it test something else.
const { test, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const sim = require(path.join(__dirname, '../../build/Release/winsim_control.node'));

beforeEach(() => sim.reset());

test('reset leaves the speakers as the default for every role', () => {
  assert.deepEqual(sim.devices(), [{
    id: sim.speakersId, name: 'Speakers', flow: 'render', state: 'active', level: 1,
    muted: false, nameKind: 'text',
  }]);
  for (const role of ['console', 'multimedia', 'communications', 0, 1, 2]) {
    assert.equal(sim.getDefault(role), sim.speakersId);
  }
});

test('devices round-trip with every field', () => {
  const device = {
    id: '{0.0.1.00000000}.{usb-\u00e4}', name: 'USB Kopfh\u00f6rer \u{1F3A7}', flow: 'capture',
    state: 'unplugged', level: 0.1, muted: true, nameKind: 'nottext',
  };
  assert.equal(sim.addDevice(device), true);
  assert.equal(sim.addDevice({ id: device.id, name: 'again' }), false);
  // The level is held in single precision, as Windows does.
  assert.deepEqual(sim.getDevice(device.id), { ...device, level: Math.fround(0.1) });
  assert.equal(sim.getDevice('nonexistent'), null);

  assert.equal(sim.setDeviceState(device.id, 0x10), true);
  assert.equal(sim.getDevice(device.id).state, 0x10);  // no name for it: the number
  assert.equal(sim.setDefault('multimedia', device.id), true);
  assert.equal(sim.getDefault(1), device.id);
  assert.equal(sim.getDefault('console'), sim.speakersId);
  assert.equal(sim.removeDevice(device.id), true);
  assert.equal(sim.getDefault('multimedia'), '');
});

test('codes go in signed or unsigned and come back unsigned', () => {
  const before = sim.comInitDepth();
  sim.failCall('CoInitializeEx', 1, 0x80004005);
  sim.failCall('CoInitializeEx', 2, -2147467259);
  assert.equal(sim.comInitialize('mta'), 0x80004005);
  assert.equal(sim.comInitialize('mta'), 0x80004005);
  assert.equal(sim.callCount('CoInitializeEx'), 2);
  assert.equal(sim.comInitDepth(), before);

  assert.equal(sim.comInitialize('mta'), 0);
  assert.equal(sim.comApartment(), 'mta');
  assert.equal(sim.comApartment(sim.currentThreadId()), 'mta');
  assert.equal(sim.comInitialize('sta'), 0x80010106);  // RPC_E_CHANGED_MODE
  sim.comUninitialize();
  assert.equal(sim.comInitDepth(), before);
  assert.equal(sim.comApartment(), 'none');
});

test('hotkeys, threads and the clock', () => {
  const VK_VOLUME_UP = 0xaf;
  assert.equal(sim.holdHotKeyExternally(VK_VOLUME_UP, true), true);
  assert.equal(sim.hotKeyHolder(VK_VOLUME_UP), sim.externalHolder);
  assert.equal(sim.hotKeyHolder(VK_VOLUME_UP, 2), 0);
  assert.equal(sim.pressKey(VK_VOLUME_UP), false);  // held, but not by this process

  const me = sim.currentThreadId();
  assert.ok(me >= 1000);
  assert.equal(sim.threadAlive(me), true);
  assert.equal(sim.hasQueue(me), false);
  assert.equal(sim.waitIdle(123456789, 1000), true);  // never existed

  sim.useManualClock(1000);
  sim.advanceClock(2 ** 40);
  assert.equal(sim.clockNow(), 1000 + 2 ** 40);
  sim.useRealClock();
  assert.notEqual(sim.clockNow(), 1000 + 2 ** 40);
});

test('bad arguments throw TypeError', () => {
  const calls = [
    () => sim.addDevice({ id: 7, name: 'x' }),
    () => sim.addDevice({ id: 'x' }),
    () => sim.addDevice({ id: 'x', name: 'x', flow: 'sideways' }),
    () => sim.addDevice('x'),
    () => sim.setDefault('loudest', sim.speakersId),
    () => sim.setDeviceState(sim.speakersId, 'broken'),
    () => sim.failCall('CoInitializeEx', 0, 0),
    () => sim.failCall('CoInitializeEx', 1, 2 ** 32),
    () => sim.failCall('CoInitializeEx', 1, 0.5),
    () => sim.comInitialize('apartment'),
    () => sim.waitIdle('1000'),
    () => sim.setClock(1.5),
    () => sim.napiFail('napi_create_object', 0),
  ];
  for (const call of calls) assert.throws(call, TypeError, call.toString());
});

test('Node-API fault controls count nothing for unwrapped callers', () => {
  sim.napiClearFaults();
  sim.napiFail('napi_create_object', 1);
  sim.getDevice(sim.speakersId);  // this addon's own calls are not wrapped
  assert.equal(sim.napiCallCount('napi_create_object'), 0);
  sim.napiClearFaults();
});
