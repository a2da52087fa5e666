'use strict';

// The module's export object itself, unchanged.
module.exports = require('./build/Release/quillfen.node');
