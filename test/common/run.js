'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

// A new folder that is removed when the test t ends.
function tempDir(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillfen-'));
  // Windows keeps an executable locked for a moment after its process has ended.
  t.after(() => fs.rmSync(dir, { recursive: true, maxRetries: 10 }));
  return dir;
}

// Runs a program to its end: { status, output }. The output goes through a file because
// node.exe cannot write to a pipe under Wine.
function run(t, program, args, options = {}) {
  const file = path.join(tempDir(t), 'output');
  const fd = fs.openSync(file, 'w');
  const result = spawnSync(program, args, { stdio: [fd, fd, fd], ...options });
  fs.closeSync(fd);
  if (result.error) throw result.error;
  return { status: result.status ?? result.signal, output: fs.readFileSync(file, 'utf8') };
}

// The output of a program that must succeed.
function succeed(t, program, args, options) {
  const { status, output } = run(t, program, args, options);
  if (status !== 0) throw new Error(`${program} ${args.join(' ')} ended with ${status}\n${output}`);
  return output;
}

module.exports = { tempDir, run, succeed };
