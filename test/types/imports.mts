// From an ES module: the default import and named imports.
import quillfen, { getVolume, type Device } from 'quillfen';

const devices: Device[] = quillfen.getDevices();
const volume: number = getVolume();
console.log(devices, volume);
