// The process-wide state, the per-thread records and the call bookkeeping.
#include "internal.h"

#include <chrono>
#include <thread>

namespace winsim {

// Holds the single State, gives each calling thread a record on first use and retires it when the
// thread exits. Each simulated call passes through the Call constructor, which finds the record
// with Self, updates the counters and steps the armed faults and holds. Self, Call and LiveObject
// each lock State::mu themselves, so none of them may be used with it held. LiveObject ties an
// object to its creator's apartment, which is how objects that outlive it are noticed.
const char16_t* const kSpeakersId = u"{0.0.0.00000000}.{speakers}";

namespace detail {

// Thread records, registered hotkeys, the id counter and the live object counts are left alone:
// running threads still point at their records through t_self, and objects may still be alive.
void State::ResetLocked() {
  devices.clear();
  Device speakers;
  speakers.id = kSpeakersId;
  speakers.name = u"Speakers";
  devices.push_back(speakers);
  for (auto& role : defaults) role = kSpeakersId;
  policyConfigAvailable = true;
  lastPolicyConfigId.clear();
  faults.clear();
  holds.clear();
  callCounts.clear();
  useWithoutCom = 0;
  unbalancedUninit = 0;
  outlivedApartment = 0;
  externalHolds.clear();
  manualClock = false;
  manualNs = 0;
}

// The pointer leads into the vector, so it holds only under the lock and until a device is added
// or removed.
Device* State::FindDeviceLocked(const std::u16string& id) {
  for (auto& d : devices) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

ThreadState* State::FindThreadLocked(DWORD id) {
  auto it = threads.find(id);
  return it == threads.end() ? nullptr : it->second.get();
}

int64_t State::ClockNowLocked() const {
  if (manualClock) return manualNs;
  // The steady clock has an arbitrary starting point, so real readings are useful only for
  // differences.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

State& GetState() {
  // Leaked on purpose: thread-exit hooks and other libraries' static destructors may still
  // call in after this library's statics would have been destroyed.
  static State* state = [] {
    auto* s = new State;
    s->afterEnd.alive = false;
    // No lock is needed, as no other thread can see the new State before the static is
    // initialised.
    s->ResetLocked();
    return s;
  }();
  return *state;
}

namespace {

// Trivially destructible, so it still reads right after the guard below has run.
thread_local ThreadState* t_self = nullptr;

void EndThread(ThreadState& me) {
  // Made before the lock below, which its constructor also takes, and while t_self still leads to
  // this thread's record.
  Call call("ThreadExit", Call::kFunction);
  State& s = GetState();
  std::lock_guard<std::mutex> lock(s.mu);
  // Covers a thread that exits without its last CoUninitialize, so its apartment still ends.
  if (me.home) LeaveApartmentLocked(s, me);
  me.alive = false;
  me.hasQueue = false;
  me.queue.clear();
  me.waiting = false;
  std::vector<HotKey> kept;
  for (const auto& hk : s.hotkeys) {
    if (hk.thread != me.id) kept.push_back(hk);
  }
  s.hotkeys.swap(kept);
  // Must come before the erase, or a later call from another thread_local's destructor would
  // follow a dangling pointer.
  t_self = &s.afterEnd;
  // The key is copied because the erase destroys the record that me refers to.
  if (me.comDepth == 0) s.threads.erase(DWORD{me.id});
  s.changed.notify_all();
}

struct ThreadGuard {
  ThreadState* self = nullptr;
  ~ThreadGuard() {
    if (self) EndThread(*self);
  }
};

thread_local ThreadGuard t_guard;

}  // namespace

ThreadState& Self() {
  if (t_self) return *t_self;
  State& s = GetState();
  {
    std::lock_guard<std::mutex> lock(s.mu);
    auto record = std::make_unique<ThreadState>();
    record->id = s.nextThreadId;
    // Ids run 1000, 1004, 1008 and so on.
    s.nextThreadId += 4;
    t_self = record.get();
    s.threads.emplace(record->id, std::move(record));
  }
  // Arms the guard, whose destructor calls EndThread at thread exit. A thread that never calls in
  // has nothing to clean up.
  t_guard.self = t_self;
  return *t_self;
}

namespace {

// Steps every armed fault or hold of op; the first one that reaches its call fires.
template <class Armed>
std::optional<Armed> ConsultLocked(std::vector<Armed>& armed, const std::string& op) {
  std::optional<Armed> fired;
  for (auto it = armed.begin(); it != armed.end();) {
    // Only entries for this op count down. If two reach zero on the same call, both are removed
    // but just the first one armed takes effect.
    if (it->op == op && --it->remaining == 0) {
      if (!fired) fired = *it;
      it = armed.erase(it);
    } else {
      ++it;
    }
  }
  return fired;
}

}  // namespace

Call::Call(const std::string& op, Kind kind, const char* alsoOp) {
  // Comes before the lock because a thread's first call to Self takes the same mutex.
  ThreadState& me = Self();
  State& s = GetState();
  std::unique_lock<std::mutex> lock(s.mu);
  ++s.callCounts[op];
  if (kind == kMethod && me.comDepth == 0) ++s.useWithoutCom;
  hit_ = ConsultLocked(s.faults, op);
  if (alsoOp) {
    ++s.callCounts[alsoOp];
    // The second name's faults are stepped even when the first already hit, so their countdown
    // stays true; the first name's fault wins.
    auto classHit = ConsultLocked(s.faults, alsoOp);
    if (!hit_) hit_ = classHit;
  }
  const std::optional<Hold> hold = ConsultLocked(s.holds, op);
  // Unlocked before sleeping, so a held call delays only its own thread. The caller's work starts
  // after the wait.
  lock.unlock();
  if (hold) std::this_thread::sleep_for(std::chrono::milliseconds(hold->ms));
}

// ---- Object counts ----------------------------------------------------------------------

namespace {
std::atomic<int64_t> g_objects[kIfaceCount];
}

const char* IfaceName(Iface iface) {
  switch (iface) {
    case Iface::DeviceEnumerator: return "IMMDeviceEnumerator";
    case Iface::DeviceCollection: return "IMMDeviceCollection";
    case Iface::Device: return "IMMDevice";
    case Iface::PropertyStore: return "IPropertyStore";
    case Iface::EndpointVolume: return "IAudioEndpointVolume";
    case Iface::PolicyConfig: return "IPolicyConfig";
  }
  return "";
}

const IID& IfaceIid(Iface iface) {
  switch (iface) {
    case Iface::DeviceEnumerator: return kIidDeviceEnumerator;
    case Iface::DeviceCollection: return kIidDeviceCollection;
    case Iface::Device: return kIidDevice;
    case Iface::PropertyStore: return kIidPropertyStore;
    case Iface::EndpointVolume: return kIidEndpointVolume;
    case Iface::PolicyConfig: return kIidPolicyConfig;
  }
  return kIidUnknown;
}

LiveObject::LiveObject(Iface iface) : iface_(iface) {
  ThreadState& me = Self();
  std::lock_guard<std::mutex> lock(GetState().mu);
  ++g_objects[static_cast<int>(iface_)];
  // Sharing ownership keeps the apartment record alive for the destructor, which lowers the
  // creator's count even when another thread makes the last release.
  home_ = me.home;
  if (home_) ++home_->objects;
}

LiveObject::~LiveObject() {
  std::lock_guard<std::mutex> lock(GetState().mu);
  --g_objects[static_cast<int>(iface_)];
  if (home_) --home_->objects;
}

int64_t ObjectCount(Iface iface) { return g_objects[static_cast<int>(iface)].load(); }

}  // namespace detail
}  // namespace winsim
