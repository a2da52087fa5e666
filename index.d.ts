// Volume and mute of the default output device, the output devices, and the volume keys.
// Volumes are integer percentages from 0 to 100.

/** An active audio output device. */
export interface Device {
  /** The Windows endpoint id, as setDefaultDevice takes it. */
  id: string;
  /** The friendly name ("Speakers"); "" when the device has none. */
  name: string;
  /** true on the default output device only; absent (not false) on the others. */
  isDefault?: true;
}

/** "1.0.6". */
export function version(): string;

/** The maker's copyright notice, one line. */
export function copyright(): string;

/** Whether the default output device is muted; false when there is no output device. */
export function getMute(): boolean;

/**
 * Mutes or unmutes the default output device; returns the value given.
 * @throws TypeError "Not enough arguments" or "Invalid arguments" (not a boolean).
 */
export function setMute(muted: boolean): boolean;

/**
 * The step of the volume keys, 0 to 10 percent (1 at load). Used from the next key press on.
 * @throws TypeError "Not enough arguments", "Invalid arguments" (not a number) or
 *   "Argument should be: 0 - 10".
 */
export function setVolumeStep(percent: number): void;

/**
 * The master volume of the default output device in percent, truncated: a level of 0.53
 * reports 52. A muted device reports its level; no output device reports 0.
 */
export function getVolume(): number;

/**
 * Sets the master volume to percent / 100. 0 mutes the device; any other level unmutes it.
 * Returns the level sent, truncated as getVolume reports it: setVolume(53) returns 52 and
 * setVolume(59) returns 58, every other value itself. Fractions are truncated.
 * @throws TypeError "Not enough arguments", "Invalid arguments" (not a number) or
 *   "Argument should be: 0 - 100".
 */
export function setVolume(percent: number): number;

/**
 * Handles the volume-up, volume-down and mute keys: each press changes the volume by the
 * step or toggles mute, then calls back with the new level in percent (rounded), -1 when the
 * mute key muted the device, or 0 when there is no output device. One listener at a time;
 * while it runs it keeps the process alive.
 * @returns A promise that resolves to true once the listener has ended.
 * @throws Error when a listener is already running, when another program holds a volume key
 *   ("RegisterHotKey VK_VOLUME_UP failed", ...), or when callback is not a function.
 */
export function startVolumeKeyListen(callback: (level: number) => void): Promise<true>;

/** Asks the running listener to end; does nothing when none runs. */
export function stopVolumeKeyListen(): void;

/** The active output devices, in the system's order. */
export function getDevices(): Device[];

/**
 * Makes the device with this id the default output (console role).
 * @returns Whether the system made the switch.
 * @throws TypeError when id is not a string.
 */
export function setDefaultDevice(id: string): boolean;
