'use strict';

// The package entry: the module's own export object, unchanged.
const fs = require('node:fs');
const path = require('node:path');

const platform = `${process.platform}-${process.arch}`;
const binary = [
  path.join(__dirname, 'prebuilds', platform, 'quillfen.node'),
  path.join(__dirname, 'build', 'Release', 'quillfen.node'), // only a checkout has this one
].find((file) => fs.existsSync(file));

if (binary === undefined) {
  throw new Error(`quillfen has no binary for ${platform}: it needs Windows on x64, ` +
    'and the package as `npm pack` makes it');
}

module.exports = require(binary);

// Never runs: Node.js reads from it the names that `import { ... }` may ask for.
0 && (module.exports = {
  version, copyright, getMute, setMute, setVolumeStep, getVolume, setVolume,
  startVolumeKeyListen, stopVolumeKeyListen, getDevices, setDefaultDevice,
});
