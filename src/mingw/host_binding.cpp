// Binds Node-API to the executable that loaded the module, whatever its name.
//
// An import library would name node.exe, and this toolchain's delay loading loses floating-point
// arguments on a first call. So the module owns the pointers that its Node-API calls go through,
// and fills them all while it loads.
#include <node_api.h>
#include <windows.h>

// An "undefined reference to __imp_napi_..." from the linker names a function to add here.
// clang-format off
#define FOR_EACH_NODE_API_FUNCTION(X) \
  X(napi_add_finalizer) \
  X(napi_async_destroy) \
  X(napi_call_function) \
  X(napi_call_threadsafe_function) \
  X(napi_close_callback_scope) \
  X(napi_close_escapable_handle_scope) \
  X(napi_close_handle_scope) \
  X(napi_create_array) \
  X(napi_create_double) \
  X(napi_create_error) \
  X(napi_create_function) \
  X(napi_create_object) \
  X(napi_create_promise) \
  X(napi_create_reference) \
  X(napi_create_string_utf16) \
  X(napi_create_string_utf8) \
  X(napi_create_threadsafe_function) \
  X(napi_create_type_error) \
  X(napi_define_properties) \
  X(napi_delete_reference) \
  X(napi_escape_handle) \
  X(napi_fatal_error) \
  X(napi_fatal_exception) \
  X(napi_get_and_clear_last_exception) \
  X(napi_get_boolean) \
  X(napi_get_cb_info) \
  X(napi_get_last_error_info) \
  X(napi_get_named_property) \
  X(napi_get_property) \
  X(napi_get_reference_value) \
  X(napi_get_undefined) \
  X(napi_get_value_bool) \
  X(napi_get_value_double) \
  X(napi_get_value_int32) \
  X(napi_get_value_string_utf8) \
  X(napi_has_property) \
  X(napi_is_exception_pending) \
  X(napi_module_register) \
  X(napi_open_escapable_handle_scope) \
  X(napi_open_handle_scope) \
  X(napi_release_threadsafe_function) \
  X(napi_resolve_deferred) \
  X(napi_set_element) \
  X(napi_set_named_property) \
  X(napi_throw) \
  X(napi_typeof)
// clang-format on

extern "C" {
#define DEFINE_POINTER(name) void* __imp_##name;
FOR_EACH_NODE_API_FUNCTION(DEFINE_POINTER)
}

namespace {

struct Import {
  const char* name;
  void** pointer;
};

#define IMPORT(name) {#name, &__imp_##name},
constexpr Import kImports[] = {FOR_EACH_NODE_API_FUNCTION(IMPORT)};

void SkipRegistration(napi_module*) {}

// Runs under the loader lock, so it loads nothing.
void BindNodeApi() {
  const HMODULE host = GetModuleHandleW(nullptr);
  for (const Import& entry : kImports) {
    *entry.pointer = reinterpret_cast<void*>(GetProcAddress(host, entry.name));
    if (*entry.pointer == nullptr) {
      // A module that does not register is never called: the host reports a failed load.
      __imp_napi_module_register = reinterpret_cast<void*>(SkipRegistration);
      return;
    }
  }
}

// The constructor table is sorted by section name: this comes before ModuleConstructor's .CRT$XCU.
__attribute__((section(".CRT$XCT"), used)) void (*bindNodeApiEntry)() = BindNodeApi;

}  // namespace
