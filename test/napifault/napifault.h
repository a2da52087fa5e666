// Counting and failing Node-API calls by name, for the build of the module whose Node-API
// calls go through the wrappers in wrap.cpp. Shared between that module and the control
// addon, so both see the same counters.
#pragma once

#define NAPIFAULT_API __attribute__((visibility("default")))

extern "C" {
// Makes the nth call of name from now (1 = the next) fail. Several may be armed at once.
NAPIFAULT_API void napifault_arm(const char* name, int nth);
// Disarms every fault and zeroes every counter.
NAPIFAULT_API void napifault_clear();
// Calls of name since the last napifault_clear, failed ones included.
NAPIFAULT_API unsigned long long napifault_count(const char* name);
// Counts one call of name and tells whether it must fail.
NAPIFAULT_API bool napifault_should_fail(const char* name);
}
