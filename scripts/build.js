'use strict';

// Builds build/Release/quillfen.node for this machine, installing what is missing or stale.
//   node scripts/build.js [--quiet] [-D<CMake option>=<value>] [options of cmake-js, such as -G]
const tools = require('./tools');

function build(args) {
  if (process.platform !== 'win32' && process.platform !== 'linux') {
    tools.fail(`cannot build on ${process.platform}: use Windows, or Linux for the simulation.`);
  }
  tools.requireCMake();
  if (process.platform === 'linux') {
    tools.requireOneOf(['g++', 'clang++'],
      'a C++ compiler is missing: install one (apt-get install g++).');
  }
  tools.installDependencies();
  const options = args.filter((arg) => arg.startsWith('-D'));
  const forCMakeJs = args.filter((arg) => arg !== '--quiet' && !options.includes(arg));
  // -U, or CMake would keep the options of the last command.
  tools.configure('build', process.execPath, ['node_modules/cmake-js/bin/cmake-js', 'configure',
    ...forCMakeJs, '--', '-UQUILLFEN_*', ...options]);
  tools.compile('build', args.includes('--quiet'));
}

if (require.main === module) build(process.argv.slice(2));
module.exports = build;
