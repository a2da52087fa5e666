'use strict';

// Shared by the suites that the Windows node.exe runs under Wine: the cross-built module, the
// key-press helper, and waiting without a clock in the assertions.
const path = require('node:path');

const buildDir = process.env.QUILLFEN_WINDOWS_BUILD ||
  path.join(__dirname, '..', '..', '..', 'build-windows');
const releaseDir = path.join(buildDir, 'Release');

// Through the package entry, as a user would: it takes prebuilds/win32-x64/quillfen.node,
// which the test script puts there from this build.
const packageRoot = path.join(__dirname, '..', '..', '..');
const prebuilt = path.join(packageRoot, 'prebuilds', 'win32-x64', 'quillfen.node');
const loadModule = () => require(packageRoot);
// test/windows/keys: press(vk) sends one key press, down and up, with SendInput.
const loadKeys = () => require(path.join(releaseDir, 'keys.node'));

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

module.exports = { loadModule, prebuilt, loadKeys, VK, sleep, waitFor };
