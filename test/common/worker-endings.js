'use strict';

// One table for both builds: a worker is ended in the middle of a call, and the process lives.
const test = require('node:test');
const path = require('node:path');
const { succeed } = require('./run');

// leakCheck: a file that exports resources and assertNothingLeaked, where the build has one.
module.exports = function testWorkerEndings(binary, leakCheck = '') {
  for (const call of ['listing', 'refusal', 'listener', 'registration']) {
    for (const ending of ['terminate', 'exit']) {
      test(`a worker ended by ${ending} during a ${call} leaves the process alive`, (t) => {
        succeed(t, process.execPath,
          [path.join(__dirname, 'end-worker.js'), binary, call, ending, leakCheck]);
      });
    }
  }
};
