'use strict';

// Started by worker-endings.js: ends workers that do nothing but call the module.
const { once } = require('node:events');
const { promiseHooks } = require('node:v8');
const { Worker, isMainThread, parentPort, workerData } = require('node:worker_threads');

const [binary, call, ending, leakCheck] = isMainThread ? process.argv.slice(2) : workerData;

// The module runs into this in the middle of a call, so that is where the end comes.
function stall() {
  parentPort.postMessage('in the call');
  for (;;);
}

// For a call that runs no JavaScript to stall in: nearly all of this loop's time is native.
function repeat(body) {
  for (let i = 1; ; i++) {
    try {
      body();
    } catch {}
    if (i === 10) parentPort.postMessage('calling');
  }
}

const CALLS = {
  listing(addon) {
    Object.defineProperty(Object.prototype, 'name', { set: stall });
    repeat(addon.getDevices); // without a device no name is set
  },
  refusal(addon) {
    repeat(() => addon.setVolume(101));
  },
  listener(addon) {
    try {
      addon.startVolumeKeyListen(() => {});
    } catch {} // another program may hold the keys
    addon.stopVolumeKeyListen();
    promiseHooks.onInit(stall);
    addon.startVolumeKeyListen(() => {});
  },
  registration() {
    Object.defineProperty(Object.prototype, 'getMute', { set: stall });
    process.dlopen({ exports: {} }, binary);
  },
};

async function main() {
  const leaks = leakCheck && require(leakCheck);
  const before = leaks && leaks.resources();
  for (let round = 0; round < 5; round++) {
    const worker = new Worker(__filename, { workerData: [binary, call] });
    await once(worker, 'message');
    if (ending === 'exit') process.exit(0);
    await worker.terminate();
  }
  if (leaks) leaks.assertNothingLeaked(before);
}

if (isMainThread) main();
else CALLS[call](require(binary));
