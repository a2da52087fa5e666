// The module's JavaScript functions. Each runs on its caller's thread (the main thread or a
// worker's) inside node-addon-api's callback wrapper, which turns a thrown Napi::Error into a
// JavaScript exception.
#pragma once

#include <napi.h>

Napi::Object Init(Napi::Env env, Napi::Object exports);

Napi::String GetVersion(const Napi::CallbackInfo& info);
Napi::String GetCopyright(const Napi::CallbackInfo& info);
Napi::Value GetMute(const Napi::CallbackInfo& info);
Napi::Value GetVolume(const Napi::CallbackInfo& info);

Napi::Value SetMute(const Napi::CallbackInfo& info);
Napi::Value SetVolumeStep(const Napi::CallbackInfo& info);
Napi::Value SetVolume(const Napi::CallbackInfo& info);

Napi::Value GetDevices(const Napi::CallbackInfo& info);
Napi::Value SetDefaultDevice(const Napi::CallbackInfo& info);
