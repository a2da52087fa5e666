'use strict';

// Shared by the suites that hold only under Wine: waiting without a clock in the assertions.
const VK = { up: 0xaf, down: 0xae, mute: 0xad };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Resolves once check() holds; rejects with what is known after deadlineMs.
async function waitFor(check, what, deadlineMs = 30_000) {
  const end = Date.now() + deadlineMs;
  while (!check()) {
    if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
    await sleep(20);
  }
}

module.exports = { VK, sleep, waitFor };
