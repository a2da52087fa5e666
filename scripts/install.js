'use strict';

// npm's install step: nothing to do when a prebuilt binary fits this machine, otherwise a
// build from source with cmake-js.
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const root = path.join(__dirname, '..');
const prebuilt = path.join(root, 'prebuilds', `${process.platform}-${process.arch}`,
  'quillfen.node');

if (fs.existsSync(prebuilt)) process.exit(0);

let cmakeJs;
try {
  cmakeJs = require.resolve('cmake-js/bin/cmake-js', { paths: [root] });
} catch {
  console.error(`quillfen: no prebuilt binary for ${process.platform}-${process.arch}, and ` +
    'cmake-js is not installed to build one. Build from a checkout of the sources: ' +
    'npm install there installs the build tools and builds.');
  process.exit(1);
}
const result = spawnSync(process.execPath, [cmakeJs, 'compile'], { cwd: root, stdio: 'inherit' });
process.exit(result.status === null ? 1 : result.status);
