// system.node: what the suites need of Windows itself.
#include <napi.h>
#include <windows.h>

namespace {

// press(vk): one key press as the keyboard would send it, down then up, through SendInput.
// Returns how many of the two events Windows took.
Napi::Value Press(const Napi::CallbackInfo& info) {
  INPUT inputs[2] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(info[0].As<Napi::Number>().Int32Value());
  }
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return Napi::Number::New(info.Env(), SendInput(2, inputs, sizeof(INPUT)));
}

// firstFreeTlsSlot(): grows with every thread-local slot that is taken and not given back.
Napi::Value FirstFreeTlsSlot(const Napi::CallbackInfo& info) {
  const DWORD slot = TlsAlloc();
  TlsFree(slot);
  return Napi::Number::New(info.Env(), slot);
}

Napi::Object Init(Napi::Env env, Napi::Object exports) {
  exports.Set("press", Napi::Function::New(env, Press));
  exports.Set("firstFreeTlsSlot", Napi::Function::New(env, FirstFreeTlsSlot));
  return exports;
}

}  // namespace

NODE_API_MODULE(system, Init)
