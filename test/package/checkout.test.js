'use strict';

// The checkout's commands as a new user meets them.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { tempDir, run, succeed } = require('../common/run');
const { bareClone } = require('./helpers');

test('npm start is enough in a bare clone, and after a change to it', (t) => {
  const cwd = bareClone(t);
  const file = (name) => path.join(cwd, name);
  const start = () => succeed(t, 'npm', ['--silent', 'start'], { cwd });

  assert.match(start(), /^This is a simulation.*\nquillfen \d[^]*Speakers.*\n$/);
  assert.doesNotMatch(fs.readFileSync(file('build/CMakeCache.txt'), 'utf8'), /GTest/);

  // A generator like Visual Studio's, over a folder that another one has made.
  succeed(t, 'npm', ['run', 'build', '--', '-G', 'Ninja Multi-Config'], { cwd });
  assert.ok(fs.existsSync(file('build/build-Release.ninja')));
  assert.ok(fs.existsSync(file('build/Release/quillfen.node')));

  const source = file('src/addon/getters.cpp');
  fs.writeFileSync(source, fs.readFileSync(source, 'utf8').replace('All rights', 'Some rights'));
  fs.rmSync(file('node_modules/node-addon-api'), { recursive: true });
  assert.match(start(), /Some rights/);
});

test('a missing prerequisite gets one plain line, and no tarball is made', (t) => {
  const cwd = bareClone(t);
  const cases = [
    // [command, the tools there are, the line]
    ['start', ['make', 'g++'], /CMake is missing: install/],
    ['test', ['cmake', 'g++'], /Ninja or make is missing: install/],
    ['test', ['cmake', 'make'], /compiler is missing: install/],
    ['pack', ['cmake', 'make', 'g++'], /MinGW-w64 is missing: .*apt-get install/],
  ];
  for (const [command, tools, line] of cases) {
    const PATH = tempDir(t);
    for (const tool of ['sh', 'node', 'npm', ...tools]) {
      fs.symlinkSync(succeed(t, 'which', [tool]).trim(), path.join(PATH, tool));
    }
    const { status, output } =
      run(t, 'npm', ['--silent', command], { cwd, env: { ...process.env, PATH } });
    assert.equal(status, 1, command);
    assert.match(output, /^quillfen: .*\n$/);
    assert.match(output, line);
  }
  assert.deepEqual(fs.readdirSync(cwd).filter((name) => name.endsWith('.tgz')), []);
});
