/*
 * Keeps call counts and armed faults by function name, behind one mutex because wrapped calls can
 * come from several threads. napifault_should_fail both counts a call and lowers the matching
 * faults under the same lock, so concurrent calls cannot use up one fault twice.
 */
#include "napifault.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Armed {
  std::string name;
  int remaining;
};

struct Faults {
  std::mutex mu;
  std::unordered_map<std::string, unsigned long long> counts;
  std::vector<Armed> armed;
};

// Leaked: wrapped calls may still come from finalizers during shutdown.
Faults& Get() {
  static Faults* faults = new Faults;
  return *faults;
}

}  // namespace

extern "C" {

void napifault_arm(const char* name, int nth) {
  if (!name) return;
  Faults& f = Get();
  std::lock_guard<std::mutex> lock(f.mu);
  f.armed.push_back({name, nth < 1 ? 1 : nth});
}

void napifault_clear() {
  Faults& f = Get();
  std::lock_guard<std::mutex> lock(f.mu);
  f.armed.clear();
  f.counts.clear();
}

unsigned long long napifault_count(const char* name) {
  if (!name) return 0;
  Faults& f = Get();
  std::lock_guard<std::mutex> lock(f.mu);
  auto it = f.counts.find(name);
  return it == f.counts.end() ? 0 : it->second;
}

bool napifault_should_fail(const char* name) {
  Faults& f = Get();
  std::lock_guard<std::mutex> lock(f.mu);
  ++f.counts[name];
  bool fail = false;
  for (auto it = f.armed.begin(); it != f.armed.end();) {
    // Does not stop at the first hit, since each fault armed for this name must count this call.
    // Arming 1 and 2 fails the next two calls; arming 1 twice spends both on a single call. The
    // name test comes first so other functions' faults are not lowered.
    if (it->name == name && --it->remaining == 0) {
      fail = true;
      it = f.armed.erase(it);
    } else {
      ++it;
    }
  }
  return fail;
}

}  // extern "C"
