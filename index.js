'use strict';

// The package entry: the module's own export object, unchanged.
const fs = require('node:fs');
const path = require('node:path');

function binaryPath() {
  if (process.platform === 'win32' && process.arch === 'x64') {
    const prebuilt = path.join(__dirname, 'prebuilds', 'win32-x64', 'quillfen.node');
    if (fs.existsSync(prebuilt)) return prebuilt;
  }
  return path.join(__dirname, 'build', 'Release', 'quillfen.node');
}

module.exports = require(binaryPath());
