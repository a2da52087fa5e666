'use strict';

// `npm test` on Windows changes the real machine. Wine takes no change, so only the simulation
// can show that the suite puts everything back.
const test = require('node:test');
const { succeed } = require('../common/run');

test('the Windows suite that changes the machine leaves it as it found it', (t) => {
  succeed(t, process.execPath, ['--require', require.resolve('./fixtures/machine-in-use'),
    require.resolve('../windows/changes.test')]);
});
