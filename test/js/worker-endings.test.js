'use strict';

const path = require('node:path');
const testWorkerEndings = require('../common/worker-endings');
const { buildDir } = require('./helpers');

testWorkerEndings(path.join(buildDir, 'quillfen.node'), require.resolve('./helpers'));
