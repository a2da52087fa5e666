'use strict';

// What `npm pack` would publish: the sources to build from, the entry, its types, the
// prebuilt Windows binary, the docs; none of the tests, the control addon or build folders.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const root = path.join(__dirname, '..', '..');

test('the packed file list', () => {
  const npm = process.platform === 'win32' ? 'npm.cmd' : 'npm';
  const [report] = JSON.parse(execFileSync(npm, ['pack', '--dry-run', '--json', '--ignore-scripts'],
    { cwd: root, encoding: 'utf8' }));
  const files = report.files.map((f) => f.path).sort();

  for (const required of ['package.json', 'index.js', 'index.d.ts', 'README.md', 'LICENSE',
    'CMakeLists.txt', 'scripts/install.js', 'prebuilds/win32-x64/quillfen.node',
    'src/addon/module.cpp', 'src/endpoint/volume.cpp', 'src/listener/thread.cpp',
    'winsim/include/windows.h', 'examples/demo.js']) {
    assert.ok(files.includes(required), `${required} is packed`);
  }
  const unwanted = /^(test|build[^/]*|node_modules|\.ci|\.cache|cmake)\/|winsim_control|napifault/;
  assert.deepEqual(files.filter((f) => unwanted.test(f)), []);
});
