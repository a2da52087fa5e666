// Text between Core Audio's UTF-16 and JavaScript.
#pragma once

#include <napi.h>
#include <windows.h>

#include <cstdint>
#include <string>

// Owned UTF-16 text (WCHAR is Windows' UTF-16 code unit).
using WideString = std::basic_string<WCHAR>;

// A JavaScript string of the units before the first zero unit; "" for null.
Napi::String ToJsString(Napi::Env env, LPCWSTR text);
// An owned copy of the units before the first zero unit; empty for null.
WideString WideFromPtr(LPCWSTR text);
// The string argument at index as UTF-16; throws Napi::Error when it is missing or no string.
WideString ArgToWide(const Napi::CallbackInfo& info, int32_t index);
