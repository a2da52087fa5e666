'use strict';

const testWorkerEndings = require('../common/worker-endings');
const { binaryPath } = require('./helpers');

testWorkerEndings(binaryPath());
