// press(vk): one key press as the keyboard would send it, down then up, through SendInput.
// Returns how many of the two events Windows took.
#include <node_api.h>
#include <windows.h>

namespace {

napi_value Press(napi_env env, napi_callback_info info) {
  size_t argc = 1;
  napi_value arg;
  uint32_t vk = 0;
  napi_value result = nullptr;
  if (napi_get_cb_info(env, info, &argc, &arg, nullptr, nullptr) != napi_ok || argc < 1 ||
      napi_get_value_uint32(env, arg, &vk) != napi_ok || vk == 0 || vk > 0xFE) {
    napi_throw_type_error(env, nullptr, "press(vk): vk is a virtual-key code 1..254");
    return nullptr;
  }
  INPUT inputs[2] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(vk);
  }
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  const UINT sent = SendInput(2, inputs, sizeof(INPUT));
  napi_create_uint32(env, sent, &result);
  return result;
}

}  // namespace

NAPI_MODULE_INIT() {
  napi_value press = nullptr;
  if (napi_create_function(env, "press", NAPI_AUTO_LENGTH, Press, nullptr, &press) != napi_ok ||
      napi_set_named_property(env, exports, "press", press) != napi_ok) {
    return nullptr;
  }
  return exports;
}
