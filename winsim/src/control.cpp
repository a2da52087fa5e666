// The control functions of winsim/sim.h. They do not register the calling thread: a test
// that only looks at the simulation leaves the thread counts alone.
#include "internal.h"

#include <chrono>

namespace winsim {

using detail::GetState;
using detail::State;
using Lock = std::lock_guard<std::mutex>;

namespace {
// Lets a test set up the simulated machine, arm faults and read back what happened. Nearly
// everything here locks State::mu for one short step on the shared State and hands out copies, so
// results stay valid after the lock is gone but may already be out of date. The object and
// allocation counts are read from atomics without that lock. The mutex is not recursive, so a
// function holding it may call only helpers that expect it held, which the Locked suffix marks.
bool ValidRole(ERole role) { return role >= eConsole && role <= eCommunications; }
}  // namespace

void Reset() {
  State& s = GetState();
  Lock lock(s.mu);
  s.ResetLocked();
}

void ClearDevices() {
  State& s = GetState();
  Lock lock(s.mu);
  s.devices.clear();
  // Defaults refer to devices by id, so they are emptied along with the list; an empty id means no
  // default.
  for (auto& role : s.defaults) role.clear();
}

bool AddDevice(const Device& device) {
  State& s = GetState();
  Lock lock(s.mu);
  // An empty id would be indistinguishable from "no default".
  if (device.id.empty() || s.FindDeviceLocked(device.id)) return false;
  s.devices.push_back(device);
  return true;
}

bool RemoveDevice(const std::u16string& id) {
  State& s = GetState();
  Lock lock(s.mu);
  for (auto it = s.devices.begin(); it != s.devices.end(); ++it) {
    if (it->id == id) {
      // The erase invalidates the iterator, which is fine only because the function returns
      // without advancing it. AddDevice refuses duplicate ids, so no second match needs looking
      // for.
      s.devices.erase(it);
      // One device can be the default for several roles, so all three are checked.
      for (auto& role : s.defaults) {
        if (role == id) role.clear();
      }
      return true;
    }
  }
  return false;
}

// Roles that name the device keep it whatever the new state is, unlike in RemoveDevice, so a
// default can point at an inactive device.
bool SetDeviceState(const std::u16string& id, DWORD state) {
  State& s = GetState();
  Lock lock(s.mu);
  Device* d = s.FindDeviceLocked(id);
  if (!d) return false;
  d->state = state;
  return true;
}

bool SetDefault(ERole role, const std::u16string& id) {
  if (!ValidRole(role)) return false;
  State& s = GetState();
  Lock lock(s.mu);
  // An empty id is let through to clear the role. Flow and state are not checked, so a test can
  // set defaults that SetDefaultEndpoint would refuse.
  if (!id.empty() && !s.FindDeviceLocked(id)) return false;
  s.defaults[role] = id;
  return true;
}

std::u16string Default(ERole role) {
  // A role out of range reads the same as a role without a default.
  if (!ValidRole(role)) return {};
  State& s = GetState();
  Lock lock(s.mu);
  return s.defaults[role];
}

std::optional<Device> GetDevice(const std::u16string& id) {
  State& s = GetState();
  Lock lock(s.mu);
  const Device* d = s.FindDeviceLocked(id);
  if (!d) return std::nullopt;
  return *d;
}

std::vector<Device> Devices() {
  State& s = GetState();
  Lock lock(s.mu);
  return s.devices;
}

bool SetLevel(const std::u16string& id, float level) {
  State& s = GetState();
  Lock lock(s.mu);
  Device* d = s.FindDeviceLocked(id);
  if (!d) return false;
  d->level = level;
  return true;
}

bool SetMuted(const std::u16string& id, bool muted) {
  State& s = GetState();
  Lock lock(s.mu);
  Device* d = s.FindDeviceLocked(id);
  if (!d) return false;
  d->muted = muted;
  return true;
}

void SetPolicyConfigAvailable(bool available) {
  State& s = GetState();
  Lock lock(s.mu);
  s.policyConfigAvailable = available;
}

std::u16string LastPolicyConfigId() {
  State& s = GetState();
  Lock lock(s.mu);
  return s.lastPolicyConfigId;
}

// ---- Faults and counters ----------------------------------------------------------------

void FailCall(const std::string& op, int nth, HRESULT hr, bool perform) {
  State& s = GetState();
  Lock lock(s.mu);
  // The count starts when the fault is armed, not at the first call ever made: with nth 3, two
  // matching calls pass and the third is hit. Values below 1 become 1, because the countdown fires
  // on reaching exactly zero and would step past it from 0.
  s.faults.push_back({op, nth < 1 ? 1 : nth, hr, perform});
}

void HoldCall(const std::string& op, int nth, int ms) {
  State& s = GetState();
  Lock lock(s.mu);
  s.holds.push_back({op, nth < 1 ? 1 : nth, ms});
}

// Affects only what is still armed; a call already sleeping in a hold works from its own copy and
// finishes the wait.
void ClearFaults() {
  State& s = GetState();
  Lock lock(s.mu);
  s.faults.clear();
  s.holds.clear();
}

uint64_t CallCount(const std::string& op) {
  State& s = GetState();
  Lock lock(s.mu);
  // Uses find rather than operator[], so asking about an operation that was never called adds no
  // entry.
  auto it = s.callCounts.find(op);
  return it == s.callCounts.end() ? 0 : it->second;
}

int64_t LiveObjects(const std::string& iface) {
  for (int i = 0; i < detail::kIfaceCount; ++i) {
    auto k = static_cast<detail::Iface>(i);
    if (iface == detail::IfaceName(k)) return detail::ObjectCount(k);
  }
  return 0;
}

// The counters are read one after another, so the sum is exact only while no other thread is
// creating or releasing objects.
int64_t LiveObjects() {
  int64_t total = 0;
  for (int i = 0; i < detail::kIfaceCount; ++i) {
    total += detail::ObjectCount(static_cast<detail::Iface>(i));
  }
  return total;
}

int64_t LiveAllocations() { return detail::LiveAllocationCount(); }

// Also answers for a thread that ended with COM still initialised, since its record is kept with
// the depth it had. One that ended balanced has no record and gives 0.
int ComInitDepth(DWORD threadId) {
  State& s = GetState();
  Lock lock(s.mu);
  const detail::ThreadState* t = s.FindThreadLocked(threadId);
  return t ? t->comDepth : 0;
}

int OpenComInits() {
  State& s = GetState();
  Lock lock(s.mu);
  int n = 0;
  // Ended threads that still have a record are included, so depths of 2 and 1 give 3 even if the
  // first thread is gone.
  for (const auto& entry : s.threads) n += entry.second->comDepth;
  return n;
}

Apartment ComApartment(DWORD threadId) {
  State& s = GetState();
  Lock lock(s.mu);
  const detail::ThreadState* t = s.FindThreadLocked(threadId);
  return t ? t->apartment : Apartment::None;
}

uint64_t UseWithoutComCount() {
  State& s = GetState();
  Lock lock(s.mu);
  return s.useWithoutCom;
}

uint64_t UnbalancedUninitCount() {
  State& s = GetState();
  Lock lock(s.mu);
  return s.unbalancedUninit;
}

uint64_t OutlivedApartmentCount() {
  State& s = GetState();
  Lock lock(s.mu);
  return s.outlivedApartment;
}

// ---- Threads, hotkeys, queues -----------------------------------------------------------

DWORD HotKeyHolder(UINT vk, UINT modifiers) {
  State& s = GetState();
  Lock lock(s.mu);
  return detail::HotKeyHolderLocked(s, vk, modifiers);
}

bool HoldHotKeyExternally(UINT vk, bool hold) {
  State& s = GetState();
  Lock lock(s.mu);
  DWORD holder = detail::HotKeyHolderLocked(s, vk, 0);
  // A key held by one of the simulated threads is refused for both holding and releasing; 0 means
  // that nobody has it.
  if (holder != 0 && holder != kExternalHolder) return false;
  if (hold) {
    s.externalHolds.insert(vk);
  } else {
    s.externalHolds.erase(vk);
  }
  return true;
}

bool PressKey(UINT vk, bool repeat) {
  State& s = GetState();
  Lock lock(s.mu);
  return detail::PressKeyLocked(s, vk, repeat);
}

bool HasQueue(DWORD threadId) {
  State& s = GetState();
  Lock lock(s.mu);
  const detail::ThreadState* t = s.FindThreadLocked(threadId);
  return t && t->alive && t->hasQueue;
}

bool WaitIdle(DWORD threadId, int timeoutMs) {
  State& s = GetState();
  std::unique_lock<std::mutex> lock(s.mu);
  // The wait releases the mutex while it sleeps, so the simulated threads can make progress, and
  // tests the condition again on each signal. A negative timeout becomes 0, which checks once.
  // False means the thread was still not idle when time ran out.
  return s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                            [&] { return detail::IdleLocked(s, threadId); });
}

bool ThreadAlive(DWORD threadId) {
  State& s = GetState();
  Lock lock(s.mu);
  const detail::ThreadState* t = s.FindThreadLocked(threadId);
  return t && t->alive;
}

int LiveThreads() {
  State& s = GetState();
  Lock lock(s.mu);
  int n = 0;
  for (const auto& entry : s.threads) {
    if (entry.second->alive) ++n;
  }
  return n;
}

// Exceeds LiveThreads by the number of threads that ended without undoing their COM
// initialisation.
int KnownThreads() {
  State& s = GetState();
  Lock lock(s.mu);
  return static_cast<int>(s.threads.size());
}

// ---- Clock ------------------------------------------------------------------------------

void UseManualClock(int64_t startNs) {
  State& s = GetState();
  Lock lock(s.mu);
  s.manualClock = true;
  s.manualNs = startNs;
}

void UseRealClock() {
  State& s = GetState();
  Lock lock(s.mu);
  // The manual time is kept but no longer read, so the clock may jump in either direction here.
  s.manualClock = false;
}

// Setting or moving the clock means the test wants to steer it: both switch to manual, the
// move starting from the time it reads now.
void SetClock(int64_t ns) {
  State& s = GetState();
  Lock lock(s.mu);
  s.manualClock = true;
  s.manualNs = ns;
}

void AdvanceClock(int64_t ns) {
  State& s = GetState();
  Lock lock(s.mu);
  // The current time must be read before the switch to manual, otherwise a stale manualNs would be
  // the base. From a real reading of 9000, advancing by 50 stops the clock at 9050; another 50
  // gives 9100.
  s.manualNs = s.ClockNowLocked() + ns;
  s.manualClock = true;
}

int64_t ClockNow() {
  State& s = GetState();
  Lock lock(s.mu);
  return s.ClockNowLocked();
}

}  // namespace winsim
