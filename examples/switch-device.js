'use strict';

// Makes the output device whose name contains the given text the default:
//   node examples/switch-device.js Headphones
const quillfen = require('quillfen');

const wanted = process.argv[2];
if (!wanted) {
  console.error('usage: node examples/switch-device.js <part of a device name>');
  process.exit(2);
}

const device = quillfen.getDevices()
  .find((d) => d.name.toLowerCase().includes(wanted.toLowerCase()));
if (!device) {
  console.error(`no output device named like "${wanted}"`);
  process.exit(1);
}
if (!quillfen.setDefaultDevice(device.id)) {
  console.error(`could not make "${device.name}" the default output`);
  process.exit(1);
}
console.log(`"${device.name}" is now the default output`);
