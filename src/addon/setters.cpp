#include "addon/addon.h"
#include "endpoint/endpoint.h"

#include <cstdint>

namespace {

// The argument tests in their fixed order: count, type, then (for numbers) range.
void RequireArgument(const Napi::CallbackInfo& info, napi_valuetype type) {
  if (info.Length() < 1) throw Napi::TypeError::New(info.Env(), "Not enough arguments");
  if (info[0].Type() != type) throw Napi::TypeError::New(info.Env(), "Invalid arguments");
}

// A percentage from 0 to max; negative numbers fail the unsigned comparison.
int32_t PercentArgument(const Napi::CallbackInfo& info, uint32_t max, const char* rangeMessage) {
  RequireArgument(info, napi_number);
  const int32_t percent = info[0].As<Napi::Number>().Int32Value();
  if (static_cast<uint32_t>(percent) > max) throw Napi::TypeError::New(info.Env(), rangeMessage);
  return percent;
}

}  // namespace

Napi::Value SetMute(const Napi::CallbackInfo& info) {
  RequireArgument(info, napi_boolean);
  const bool muted = info[0].As<Napi::Boolean>().Value();
  return Napi::Boolean::New(info.Env(), SetMuteState(muted));
}

Napi::Value SetVolume(const Napi::CallbackInfo& info) {
  const int32_t percent = PercentArgument(info, 100, "Argument should be: 0 - 100");
  const float level = static_cast<float>(percent) / 100.0f;
  SetVolumeScalar(level);
  // From the level sent, in single precision and truncated: 53 gives 52, as getVolume would.
  const float result = level * 100.0f;
  return Napi::Number::New(info.Env(), static_cast<int32_t>(result));
}

Napi::Value SetVolumeStep(const Napi::CallbackInfo& info) {
  const int32_t percent = PercentArgument(info, 10, "Argument should be: 0 - 10");
  SetVolumeStepValue(static_cast<float>(percent) / 100.0f);
  return info.Env().Undefined();
}
