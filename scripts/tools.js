'use strict';

// What the checkout's commands share. A missing prerequisite ends them with one plain line.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const root = path.join(__dirname, '..');
const jobs = process.env.CMAKE_BUILD_PARALLEL_LEVEL || String(os.cpus().length || 1);

function fail(message) {
  console.error(`quillfen: ${message}`);
  process.exit(1);
}

function requireOneOf(programs, remedy) {
  if (programs.every((program) => spawnSync(program, ['--version']).error)) fail(remedy);
}

function requireCMake() {
  requireOneOf(['cmake'], 'CMake is missing: install 3.15 or later and put it on the PATH.');
  if (process.platform === 'linux') {
    requireOneOf(['ninja', 'make'],
      'Ninja or make is missing: install one (apt-get install make).');
  }
}

// Runs a program in the checkout and keeps what it prints.
function capture(program, args, options = {}) {
  const result = spawnSync(program, args,
    { cwd: root, encoding: 'utf8', maxBuffer: Infinity, ...options });
  const output = result.error?.message ?? `${result.stdout ?? ''}${result.stderr ?? ''}`;
  return { ok: result.status === 0, output };
}

function check({ ok, output }, what) {
  if (ok) return;
  console.error(output);
  fail(`${what} failed.`);
}

function installDependencies() {
  const read = (...file) => JSON.parse(fs.readFileSync(path.join(root, ...file), 'utf8'));
  const isCurrent = ([dir, { version }]) => dir === '' ||
    (fs.existsSync(path.join(root, dir, 'package.json')) &&
      read(dir, 'package.json').version === version);
  if (Object.entries(read('package-lock.json').packages).every(isCurrent)) return;
  // The flags undo what an outer `npm pack --dry-run` or NODE_ENV=production would hand down.
  check(capture('npm ci --include=dev --no-dry-run --no-audit', [], { shell: true }), 'npm ci');
}

// Runs CMake's configure step, by way of program, for the build folder dir.
function configure(dir, program, args) {
  let result = capture(program, args);
  if (!result.ok && result.output.includes('CMakeCache.txt')) {
    // The folder was made by another generator, or before the checkout was moved.
    fs.rmSync(path.join(root, dir), { recursive: true });
    result = capture(program, args);
  }
  if (!result.ok) {
    const remedy = /GoogleTest is missing.*/.exec(result.output);
    if (remedy) fail(remedy[0]);
    if (/no Visual C\+\+ compiler|not find any Visual Studio/.test(result.output)) {
      fail('a C++ compiler is missing: install the Visual Studio Build Tools with the ' +
        '"Desktop development with C++" workload.');
    }
  }
  check(result, 'configuring the build');
}

// The compiler's output goes to stderr: stdout belongs to the demo, or to `npm pack --json`.
function compile(dir, quiet) {
  check(capture('cmake', ['--build', dir, '--config', 'Release', '--parallel', jobs],
    quiet ? {} : { stdio: ['ignore', 2, 2] }), 'the build');
}

module.exports = {
  root, jobs, fail, requireOneOf, requireCMake, capture, check, installDependencies, configure,
  compile,
};
