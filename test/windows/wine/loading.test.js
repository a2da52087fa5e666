'use strict';

// The cross-built binary as it is loaded and unloaded. This thread never keeps it loaded.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { once } = require('node:events');
const { Worker } = require('node:worker_threads');
const { tempDir } = require('../../common/run');
const { root, loadTestAddon } = require('../helpers');

const shipped = path.join(root, 'prebuilds', 'win32-x64', 'quillfen.node');

test('a host that lacks a Node-API function gets a failed load, not a crash', (t) => {
  const file = path.join(tempDir(t), 'quillfen.node');
  const image = fs.readFileSync(shipped, 'latin1');
  fs.writeFileSync(file, image.replace('napi_typeof\0', 'napi_nosuch\0'), 'latin1');
  assert.throws(() => require(file), /did not self-register/);
});

// Windows has 1,088 of them, and the process is aborted when they run out.
test('loading and unloading with each worker uses up no thread-local slots', async () => {
  const WORKERS = 20;
  const system = loadTestAddon('system');
  const useInWorker = () => once(new Worker(
    `try { require(${JSON.stringify(shipped)}).setVolume(101); }
     catch (error) { if (!(error instanceof TypeError)) throw error; }`, { eval: true }), 'exit');

  await useInWorker();
  const before = system.firstFreeTlsSlot();
  for (let i = 0; i < WORKERS; i++) await useInWorker();
  const lost = system.firstFreeTlsSlot() - before;
  assert.ok(lost < WORKERS / 2, `${lost} slots lost`); // the host may take one of its own
});
