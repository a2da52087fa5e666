'use strict';

// What each kind of call costs on the build that the package entry loads. It asserts nothing,
// and its setter sets what is set already.
const quillfen = require('..');

const ROUNDS = 9;
const muted = quillfen.getMute();

// The median round's time for one call, in microseconds.
async function measure(calls, call) {
  const rounds = [];
  while (rounds.length < ROUNDS) {
    const start = process.hrtime.bigint();
    for (let i = 0; i < calls; i++) {
      const result = call();
      if (result instanceof Promise) await result;
    }
    rounds.push(Number(process.hrtime.bigint() - start) / calls / 1000);
  }
  return rounds.sort((a, b) => a - b)[ROUNDS >> 1];
}

function startAndStop() {
  const ended = quillfen.startVolumeKeyListen(() => {});
  quillfen.stopVolumeKeyListen();
  return ended;
}

async function main() {
  console.log(`Node.js ${process.version} on ${process.platform}, microseconds a call`);
  for (const [name, calls, call] of [
    ['version (no COM)', 100_000, quillfen.version],
    ['getVolume', 500, quillfen.getVolume],
    ['setMute', 500, () => quillfen.setMute(muted)],
    ['getDevices', 200, quillfen.getDevices],
    ['start and stop', 50, startAndStop],
  ]) {
    console.log(name.padEnd(18) + (await measure(calls, call)).toFixed(2).padStart(10));
  }
}

main();
