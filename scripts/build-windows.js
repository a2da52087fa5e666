'use strict';

// Cross-builds the binary that the package ships, prebuilds/win32-x64/quillfen.node. Its twin
// with symbols stays in build-windows/Release/.
//   node scripts/build-windows.js [-D<CMake option>=<value>]
const fs = require('node:fs');
const path = require('node:path');
const tools = require('./tools');

const shipped = path.join(tools.root, 'prebuilds', 'win32-x64', 'quillfen.node');

tools.requireOneOf(['x86_64-w64-mingw32-g++-posix'], 'MinGW-w64 is missing: the Windows binary ' +
  'is cross-built on Linux (apt-get install g++-mingw-w64-x86-64-posix).');
tools.requireCMake();
tools.installDependencies();
tools.configure('build-windows', 'cmake', ['-S', '.', '-B', 'build-windows',
  ...(tools.capture('ninja', ['--version']).ok ? ['-G', 'Ninja'] : []),
  '-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake', '-UQUILLFEN_*', ...process.argv.slice(2)]);
tools.compile('build-windows');

fs.mkdirSync(path.dirname(shipped), { recursive: true });
tools.check(tools.capture('x86_64-w64-mingw32-strip',
  ['-o', shipped, 'build-windows/Release/quillfen.node']), 'stripping the binary');
