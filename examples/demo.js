'use strict';

// Shows what the module reads, then reports the volume keys for a while. It changes nothing
// but what the keys themselves change.
//   node examples/demo.js [seconds]
const quillfen = require('quillfen');

const simulated = process.platform !== 'win32';
const seconds = Number(process.argv[2] ?? 30);

if (simulated) console.log('This is a simulation: no real device, and no volume keys to press.');
console.log(`quillfen ${quillfen.version()}`);
console.log(quillfen.copyright());
console.log(`volume ${quillfen.getVolume()}%, ${quillfen.getMute() ? 'muted' : 'not muted'}`);
for (const device of quillfen.getDevices()) {
  console.log(`${device.isDefault ? '*' : ' '} ${device.name}  ${device.id}`);
}

if (!simulated) {
  console.log(`Press the volume keys (for ${seconds} s)...`);
  quillfen
    .startVolumeKeyListen((level) => console.log(level === -1 ? 'muted' : `volume ${level}%`))
    .then(() => console.log('stopped listening'));
  setTimeout(() => quillfen.stopVolumeKeyListen(), seconds * 1000);
}
