'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { tempDir } = require('../common/run');

const root = path.join(__dirname, '..', '..');

// The work tree as a fresh clone of it would be: nothing installed, nothing built.
function bareClone(t) {
  const dir = path.join(tempDir(t), 'a clone');
  const files = execFileSync('git',
    ['ls-files', '-z', '--cached', '--others', '--exclude-standard'],
    { cwd: root, encoding: 'utf8' }).split('\0');
  for (const file of files.filter((f) => f !== '' && fs.existsSync(path.join(root, f)))) {
    fs.cpSync(path.join(root, file), path.join(dir, file));
  }
  return dir;
}

module.exports = { root, bareClone };
