// The volume-key listener: a thread that holds the volume keys as hotkeys, changes the
// default endpoint's volume or mute state on each press and reports the new level to a
// JavaScript callback.
#pragma once

#include <napi.h>

// startVolumeKeyListen(callback): a promise that resolves to true once the listener has ended.
Napi::Value StartVolumeKeyListen(const Napi::CallbackInfo& info);
// stopVolumeKeyListen(): asks the current listener to end.
Napi::Value StopVolumeKeyListen(const Napi::CallbackInfo& info);
