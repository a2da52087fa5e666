'use strict';

// One call of each kind. Started by the hosts suite, it prints their results.
const addon = require('./helpers').loadModule();

async function outcome(call) {
  try {
    return await call();
  } catch (error) {
    return String(error);
  }
}

async function firstCalls() {
  return {
    volume: addon.getVolume(), // first: its result reaches Node-API in a floating-point register
    refusal: await outcome(() => addon.setVolume(101)),
    devices: addon.getDevices(),
    listener: await outcome(async () => {
      const ended = addon.startVolumeKeyListen(() => {});
      addon.stopVolumeKeyListen();
      return `ended with ${await ended}`;
    }),
  };
}

if (require.main === module) firstCalls().then((results) => console.log(JSON.stringify(results)));
module.exports = firstCalls;
