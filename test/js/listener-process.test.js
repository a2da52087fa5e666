'use strict';

// The listener as a whole process sees it: the event loop, uncaught exceptions, teardown.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { fork, execFileSync } = require('node:child_process');
const { Worker } = require('node:worker_threads');
const { sim, VK } = require('./helpers');

const fixture = (name) => path.join(__dirname, 'fixtures', name);

test('a running listener keeps the process alive and a stopped one lets it end', async () => {
  const child = fork(fixture('keep-alive.js'), { stdio: ['ignore', 'pipe', 'inherit', 'ipc'] });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  child.on('message', () => child.send('stop'));
  const code = await new Promise((resolve) => child.on('exit', resolve));
  assert.equal(output.trim(), 'ended true');
  assert.equal(code, 0);
});

test('a throwing callback becomes an uncaught exception and the listener goes on', () => {
  const output = execFileSync(process.execPath, [fixture('throwing-callback.js')],
    { encoding: 'utf8' });
  assert.deepEqual(JSON.parse(output), {
    events: [51, 52], caught: ['callback failed'], value: true, leftKeys: 0,
  });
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
