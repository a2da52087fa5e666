#include <node_api.h>

#include "addon/addon.h"
#include "listener/listener.h"

namespace {

napi_value AddonRegister(napi_env env, napi_value exports) {
  return Napi::RegisterModule(env, exports, Init);
}

napi_module moduleDescriptor = {
    1,              // nm_version
    0,              // nm_flags
    __FILE__,       // nm_filename
    AddonRegister,  // nm_register_func
    "addon",        // nm_modname
    nullptr,        // nm_priv
    {nullptr, nullptr, nullptr, nullptr},
};

void ModuleConstructor() { napi_module_register(&moduleDescriptor); }

}  // namespace

// The module makes itself known while the library loads: its constructor stands in the
// runtime's static-constructor table, and that table entry is the library's one export.
#if defined(_MSC_VER)
#pragma section(".CRT$XCU", read)
#define EXPORTED_TABLE_ENTRY __declspec(dllexport) __declspec(allocate(".CRT$XCU"))
#elif defined(_WIN32)
#define EXPORTED_TABLE_ENTRY __declspec(dllexport) __attribute__((section(".CRT$XCU"), used))
#else
#define EXPORTED_TABLE_ENTRY __attribute__((visibility("default"), section(".init_array"), used))
#endif
extern "C" {
EXPORTED_TABLE_ENTRY void (*_register_addon_)(void) = ModuleConstructor;
}

Napi::Object Init(Napi::Env env, Napi::Object exports) {
  // Each function is created, then set, before the next one: a failure leaves the earlier
  // ones in place and creates none after it.
  exports.Set("version", Napi::Function::New(env, GetVersion));
  exports.Set("copyright", Napi::Function::New(env, GetCopyright));
  exports.Set("getMute", Napi::Function::New(env, GetMute));
  exports.Set("setMute", Napi::Function::New(env, SetMute));
  exports.Set("setVolumeStep", Napi::Function::New(env, SetVolumeStep));
  exports.Set("getVolume", Napi::Function::New(env, GetVolume));
  exports.Set("setVolume", Napi::Function::New(env, SetVolume));
  exports.Set("startVolumeKeyListen", Napi::Function::New(env, StartVolumeKeyListen));
  exports.Set("stopVolumeKeyListen", Napi::Function::New(env, StopVolumeKeyListen));
  exports.Set("getDevices", Napi::Function::New(env, GetDevices));
  exports.Set("setDefaultDevice", Napi::Function::New(env, SetDefaultDevice));
  return exports;
}
