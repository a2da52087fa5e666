'use strict';

// Builds the module with its tests and runs them. -D options go to CMake, the rest to ctest:
//   npm test -- -R listener
const { spawnSync } = require('node:child_process');
const path = require('node:path');
const build = require('./build');
const { root, jobs } = require('./tools');

const args = process.argv.slice(2);
const options = args.filter((arg) => arg.startsWith('-D'));
build(['-DQUILLFEN_TESTS=ON', `-DQUILLFEN_NODE=${process.execPath}`, ...options]);

const { status } = spawnSync('ctest',
  ['-C', 'Release', '-j', jobs, '--output-on-failure', ...args.filter((a) => !options.includes(a))],
  { cwd: path.join(root, 'build'), stdio: 'inherit' });
process.exit(status ?? 1);
