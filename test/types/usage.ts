// Compiled with the package's declarations: a use as the README shows it must type-check.
import * as quillfen from 'quillfen';
import type { Device } from 'quillfen';

const version: string = quillfen.version();
const volume: number = quillfen.getVolume();
const sent: number = quillfen.setVolume(50);
const muted: boolean = quillfen.setMute(!quillfen.getMute());
quillfen.setVolumeStep(2);

const devices: Device[] = quillfen.getDevices();
const chosen = devices.find((device) => device.isDefault) ?? devices[0];
if (chosen !== undefined) {
  const switched: boolean = quillfen.setDefaultDevice(chosen.id);
  console.log(switched, chosen.name);
}

const ended: Promise<true> = quillfen.startVolumeKeyListen((level: number) => {
  console.log(level === -1 ? 'muted' : level);
});
quillfen.stopVolumeKeyListen();
void ended.then((value: true) => console.log(version, volume, sent, muted, value));

// @ts-expect-error: the level is a number
quillfen.setVolume('50');
// @ts-expect-error: the callback is required
quillfen.startVolumeKeyListen();
