/*
 * Answers the module's read-only queries: two fixed strings, and the default endpoint's mute state
 * and level, read afresh on each call.
 */
#include "addon/addon.h"
#include "endpoint/endpoint.h"

#include <cstdint>

namespace {

constexpr char kVersion[] = "1.0.6";
constexpr char kCopyright[] = u8"Copyright \u00A9 2025-2026 Quillfen. All rights reserved.";

}  // namespace

Napi::String GetVersion(const Napi::CallbackInfo& info) {
  return Napi::String::New(info.Env(), kVersion, sizeof kVersion - 1);
}

Napi::String GetCopyright(const Napi::CallbackInfo& info) {
  return Napi::String::New(info.Env(), kCopyright, sizeof kCopyright - 1);
}

Napi::Value GetMute(const Napi::CallbackInfo& info) {
  return Napi::Boolean::New(info.Env(), IsMuted());
}

Napi::Value GetVolume(const Napi::CallbackInfo& info) {
  // Truncated, not rounded: a scalar of 0.519 becomes 51.9, then 51; without an endpoint it is 0.
  const float percent = GetVolumeScalar() * 100.0f;
  return Napi::Number::New(info.Env(), static_cast<int32_t>(percent));
}
