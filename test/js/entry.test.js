'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { buildDir } = require('./helpers');

test('the package entry exports the module object itself', () => {
  const entry = require('../..');
  const direct = require(path.join(buildDir, 'quillfen.node'));
  assert.equal(entry, direct);
  assert.equal(entry.version(), '1.0.6');
});
