// level.node: get() and set(level) of the default device's level as the fraction that it is.
#include <napi.h>

#include "endpoint/endpoint.h"

namespace {

Napi::Value Get(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), GetVolumeScalar());
}

void Set(const Napi::CallbackInfo& info) {
  SetVolumeScalar(static_cast<float>(info[0].As<Napi::Number>().DoubleValue()));
}

Napi::Object Init(Napi::Env env, Napi::Object exports) {
  exports.Set("get", Napi::Function::New(env, Get));
  exports.Set("set", Napi::Function::New(env, Set));
  return exports;
}

}  // namespace

NODE_API_MODULE(level, Init)
