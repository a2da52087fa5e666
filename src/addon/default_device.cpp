#include "addon/addon.h"
#include "addon/text.h"
#include "endpoint/endpoint.h"

Napi::Value SetDefaultDevice(const Napi::CallbackInfo& info) {
  // Held until the switch has returned, so the whole id reaches it.
  const WideString id = ArgToWide(info, 0);
  const HRESULT result = SetDefaultEndpointById(id.c_str());
  return Napi::Boolean::New(info.Env(), SUCCEEDED(result));
}
