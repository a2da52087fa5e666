'use strict';

// The suites in this folder hold on any Windows machine, with or without an output device.
// What is true only under Wine is in wine/.
const path = require('node:path');

const root = path.join(__dirname, '..', '..');
const testAddons = process.env.QUILLFEN_TEST_ADDONS || path.join(root, 'build', 'Release');

// Through the package entry, as a user would.
const loadModule = () => require(root);
const loadTestAddon = (name) => require(path.join(testAddons, `${name}.node`));

// The file that the entry has chosen.
function binaryPath() {
  loadModule();
  return require.cache[require.resolve(root)].children[0].filename;
}

module.exports = { root, loadModule, loadTestAddon, binaryPath };
