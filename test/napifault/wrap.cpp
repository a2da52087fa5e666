// Wrappers (ld --wrap) around the module's Node-API calls: each counts the call and, when a
// fault is armed for it, fails it the way Node-API itself would, with the environment's last
// error set, so the module's error path runs exactly as in a real failure.
#include <node_api.h>

#include <type_traits>

#include "napifault.h"

extern "C" {

// Declared ahead of the macro because Fail needs it; the macro repeats the declaration for
// napi_get_value_bool, which C++ allows. Calling the __real_ name goes past the wrapper, so the
// failure itself is not counted and cannot set off another armed fault.
NAPI_EXTERN napi_status __real_napi_get_value_bool(napi_env env, napi_value value, bool* result);

}  // extern "C"

namespace {

// Makes one harmless real call for its side effect, the recorded last error. No JavaScript
// exception is left pending, so the module sees a bare failure status, not a thrown error.
napi_status Fail(napi_env env) {
  // A null value makes Node-API record napi_invalid_arg as the last error.
  __real_napi_get_value_bool(env, nullptr, nullptr);
  // Must be the same status that the call above records, or the returned status and
  // napi_get_last_error_info would disagree.
  return napi_invalid_arg;
}

}  // namespace

// params is the parenthesised parameter list and args the same names for the forwarding call; the
// parentheses keep their commas from splitting the macro's arguments. The environment must be
// named env, since Fail uses it. #name is the key that napifault_arm and napifault_count take. On
// a failure the real function is not called, so it has no effect and result pointers stay
// unwritten. The static_assert matters because extern "C" symbols carry no types: the linker would
// accept a wrapper with the wrong parameters.
#define NAPIFAULT_WRAP(name, params, args)                                 \
  extern "C" NAPI_EXTERN napi_status __real_##name params;                 \
  extern "C" napi_status __wrap_##name params {                            \
    if (napifault_should_fail(#name)) return Fail(env);                    \
    return __real_##name args;                                             \
  }                                                                        \
  static_assert(std::is_same_v<decltype(&name), decltype(&__wrap_##name)>, \
                #name " must keep the signature of node_api.h");

// Adding a function takes a line here and the matching --wrap option for the linker; without the
// option, calls go straight to Node-API, uncounted. The parameter order in the last list has to be
// kept by hand: the signature check does not see two swapped arguments of the same type.
NAPIFAULT_WRAP(napi_create_array, (napi_env env, napi_value* result), (env, result))
NAPIFAULT_WRAP(napi_create_object, (napi_env env, napi_value* result), (env, result))
NAPIFAULT_WRAP(napi_set_named_property,
               (napi_env env, napi_value object, const char* utf8name, napi_value value),
               (env, object, utf8name, value))
NAPIFAULT_WRAP(napi_set_element,
               (napi_env env, napi_value object, uint32_t index, napi_value value),
               (env, object, index, value))
NAPIFAULT_WRAP(napi_create_string_utf8,
               (napi_env env, const char* str, size_t length, napi_value* result),
               (env, str, length, result))
NAPIFAULT_WRAP(napi_create_string_utf16,
               (napi_env env, const char16_t* str, size_t length, napi_value* result),
               (env, str, length, result))
NAPIFAULT_WRAP(napi_get_value_string_utf8,
               (napi_env env, napi_value value, char* buf, size_t bufsize, size_t* result),
               (env, value, buf, bufsize, result))
NAPIFAULT_WRAP(napi_get_boolean, (napi_env env, bool value, napi_value* result),
               (env, value, result))
NAPIFAULT_WRAP(napi_create_double, (napi_env env, double value, napi_value* result),
               (env, value, result))
NAPIFAULT_WRAP(napi_get_undefined, (napi_env env, napi_value* result), (env, result))
NAPIFAULT_WRAP(napi_create_function,
               (napi_env env, const char* utf8name, size_t length, napi_callback cb, void* data,
                napi_value* result),
               (env, utf8name, length, cb, data, result))
NAPIFAULT_WRAP(napi_typeof, (napi_env env, napi_value value, napi_valuetype* result),
               (env, value, result))
NAPIFAULT_WRAP(napi_get_value_bool, (napi_env env, napi_value value, bool* result),
               (env, value, result))
NAPIFAULT_WRAP(napi_get_value_int32, (napi_env env, napi_value value, int32_t* result),
               (env, value, result))
NAPIFAULT_WRAP(napi_create_promise, (napi_env env, napi_deferred* deferred, napi_value* promise),
               (env, deferred, promise))
NAPIFAULT_WRAP(napi_resolve_deferred, (napi_env env, napi_deferred deferred, napi_value resolution),
               (env, deferred, resolution))
NAPIFAULT_WRAP(napi_create_threadsafe_function,
               (napi_env env, napi_value func, napi_value async_resource,
                napi_value async_resource_name, size_t max_queue_size, size_t initial_thread_count,
                void* thread_finalize_data, napi_finalize thread_finalize_cb, void* context,
                napi_threadsafe_function_call_js call_js_cb, napi_threadsafe_function* result),
               (env, func, async_resource, async_resource_name, max_queue_size,
                initial_thread_count, thread_finalize_data, thread_finalize_cb, context, call_js_cb,
                result))
NAPIFAULT_WRAP(napi_call_function,
               (napi_env env, napi_value recv, napi_value func, size_t argc, const napi_value* argv,
                napi_value* result),
               (env, recv, func, argc, argv, result))
