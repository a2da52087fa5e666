'use strict';

// The listener as a whole process sees it: the event loop, uncaught exceptions, teardown.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { setTimeout: sleep } = require('node:timers/promises');
const { fork, execFileSync } = require('node:child_process');
const { Worker } = require('node:worker_threads');
const { sim, loadModule, VK, HOLD_MS } = require('./helpers');

const fixture = (name) => path.join(__dirname, 'fixtures', name);

test('a running listener keeps the process alive and a stopped one lets it end', async () => {
  const child = fork(fixture('keep-alive.js'), { stdio: ['ignore', 'pipe', 'inherit', 'ipc'] });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  child.on('message', () => child.send('stop'));
  const code = await new Promise((resolve) => child.on('close', resolve));
  assert.equal(output.trim(), 'ended true');
  assert.equal(code, 0);
});

const runFixture = (name) =>
  JSON.parse(execFileSync(process.execPath, [fixture(name)], { encoding: 'utf8' }));

test('a throwing callback becomes an uncaught exception and the listener goes on', () => {
  assert.deepEqual(runFixture('throwing-callback.js'), {
    events: [51, 52, 53, 54], caught: ['callback failed', 42, null], value: true, leftKeys: 0,
  });
});

test('a Node-API failure while delivering an event is reported and the listener goes on', () => {
  assert.deepEqual(runFixture('event-failure.js'), { events: [52], caught: 1, value: true });
});

test('tearing down an environment with a running listener ends its thread', async () => {
  const worker = new Worker(fixture('worker-teardown.js'));
  const thread = await new Promise((resolve, reject) => {
    worker.once('message', resolve);
    worker.once('error', reject);
  });
  assert.notEqual(thread, 0);
  await worker.terminate();
  assert.equal(sim.threadAlive(thread), false);
  assert.equal(sim.hotKeyHolder(VK.up), 0);
});

test('terminating a worker while its callback runs leaves the process and no thread', async () => {
  sim.reset();
  const worker = new Worker(fixture('worker-busy-callback.js'));
  const thread = await new Promise((resolve) => worker.once('message', resolve));
  const inCallback = new Promise((resolve) => worker.once('message', resolve));
  sim.advanceClock(10_000_000);
  assert.equal(sim.pressKey(VK.up), true);
  assert.equal(await inCallback, 'in callback');
  await worker.terminate();
  assert.equal(sim.threadAlive(thread), false);
  assert.equal(sim.hotKeyHolder(VK.up), 0);
  sim.useRealClock();
});

test('another environment can neither stop nor replace the running listener', async () => {
  const addon = loadModule();
  const ended = addon.startVolumeKeyListen(() => {});
  const thread = sim.hotKeyHolder(VK.up);
  const worker = new Worker(fixture('worker-other-env.js'));
  const message = await new Promise((resolve) => worker.once('message', resolve));
  await worker.terminate();
  assert.match(message, /already running/);
  assert.equal(sim.hotKeyHolder(VK.up), thread);
  addon.stopVolumeKeyListen();
  assert.equal(await ended, true);
});

test('of two starts at once the loser is told that the listener is already running', async () => {
  const addon = loadModule();
  sim.reset();
  // The worker's start is half way: its thread has the first key and waits before the second.
  sim.holdCall('RegisterHotKey', 2, HOLD_MS);
  const worker = new Worker(fixture('worker-teardown.js'));
  try {
    while (sim.callCount('RegisterHotKey') < 2) await sleep(1);
    assert.throws(() => addon.startVolumeKeyListen(() => {}),
      { message: 'The volume key listener is already running' });
  } finally {
    await worker.terminate();
  }
});
