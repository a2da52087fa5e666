// Shared internals of the simulation: the process-wide state, the per-thread records, the
// call bookkeeping (counts, faults, use without COM) and the base of the simulated objects.
#pragma once

#include <winsim/sim.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace winsim::detail {

// Result and error codes that the public headers leave out.
constexpr HRESULT kNotFound =
    static_cast<HRESULT>(0x80070490u);  // HRESULT_FROM_WIN32(ERROR_NOT_FOUND)
constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT kDeviceInvalidated = static_cast<HRESULT>(0x88890004u);
constexpr HRESULT kNoAggregation = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT kBadVarType = static_cast<HRESULT>(0x80020008u);
constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorHotKeyNotRegistered = 1419;

// COM identities, kept here rather than in the public headers: the module declares its own,
// so a typo on either side shows up as a failed call.
extern const IID kIidUnknown;
extern const IID kIidDeviceEnumerator;
extern const IID kIidDeviceCollection;
extern const IID kIidDevice;
extern const IID kIidPropertyStore;
extern const IID kIidEndpointVolume;
extern const IID kIidPolicyConfig;
extern const CLSID kClsidDeviceEnumerator;
extern const CLSID kClsidPolicyConfig;
extern const PROPERTYKEY kKeyFriendlyName;

// The undocumented policy-config interface: only SetDefaultEndpoint is used, so the slots
// before it are placeholders that keep its vtable position.
struct IPolicyConfig : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Placeholder1() = 0;
  virtual HRESULT STDMETHODCALLTYPE Placeholder2() = 0;
  virtual HRESULT STDMETHODCALLTYPE Placeholder3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Placeholder4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Placeholder5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Placeholder6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Placeholder7() = 0;
  virtual HRESULT STDMETHODCALLTYPE Placeholder8() = 0;
  virtual HRESULT STDMETHODCALLTYPE Placeholder9() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDefaultEndpoint(LPCWSTR id, ERole role) = 0;
};

// One thread's single-threaded apartment, or the multithreaded one that its threads share.
struct ApartmentState {
  int threads = 0;
  int64_t objects = 0;  // made in it and still alive
};

struct ThreadState {
  DWORD id = 0;
  bool alive = true;
  int comDepth = 0;
  Apartment apartment = Apartment::None;
  std::shared_ptr<ApartmentState> home;  // null without COM
  DWORD lastError = 0;
  bool hasQueue = false;
  std::deque<MSG> queue;
  // Blocked in GetMessageA, with the filter it waits under.
  bool waiting = false;
  UINT waitMin = 0;
  UINT waitMax = 0;
};

struct HotKey {
  DWORD thread;
  int id;
  UINT modifiers;  // without MOD_NOREPEAT
  UINT vk;
  bool repeats;
};

struct Fault {
  std::string op;
  int remaining;
  HRESULT hr;
  bool perform;
};

struct Hold {
  std::string op;
  int remaining;
  int ms;
};

struct State {
  std::mutex mu;
  // Signalled on every change a waiter may care about: a posted message, a thread starting
  // to wait in GetMessageA, a thread ending.
  std::condition_variable changed;

  std::vector<Device> devices;
  std::u16string defaults[3];
  bool policyConfigAvailable = true;
  std::u16string lastPolicyConfigId;

  std::vector<Fault> faults;
  std::vector<Hold> holds;
  std::unordered_map<std::string, uint64_t> callCounts;
  uint64_t useWithoutCom = 0;
  uint64_t unbalancedUninit = 0;
  uint64_t outlivedApartment = 0;
  std::shared_ptr<ApartmentState> multithreaded = std::make_shared<ApartmentState>();

  // A record goes with its thread, so that a long run shows no growth but a real leak's; one that
  // left COM initialised stays as evidence. Ids are never reused.
  std::map<DWORD, std::unique_ptr<ThreadState>> threads;
  ThreadState afterEnd;  // stands in for the record of every thread that has ended
  DWORD nextThreadId = 1000;
  std::vector<HotKey> hotkeys;
  std::set<UINT> externalHolds;

  bool manualClock = false;
  int64_t manualNs = 0;

  void ResetLocked();
  Device* FindDeviceLocked(const std::u16string& id);
  ThreadState* FindThreadLocked(DWORD id);
  int64_t ClockNowLocked() const;
};

// The leaked singleton.
State& GetState();

// The calling thread's record, made on its first call into the simulation. Once the thread
// has been marked ended it is State::afterEnd (destructors of other thread_locals may still call).
ThreadState& Self();

// When its last thread leaves, an apartment ends and Windows unloads the servers of its objects.
void LeaveApartmentLocked(State& s, ThreadState& me);

// One call of a simulated function or method: counts it, notes a method used without COM and
// consults the armed faults and holds. Construct it without holding State::mu.
class Call {
 public:
  enum Kind { kFunction, kMethod };
  Call(const std::string& op, Kind kind, const char* alsoOp = nullptr);

  // A fault fired without perform: the call must do nothing and return Hr().
  bool Skip() const { return hit_ && !hit_->perform; }
  HRESULT Hr() const { return hit_->hr; }
  // The result the caller sees: the fault's when one fired with perform.
  HRESULT Result(HRESULT hr) const { return hit_ ? hit_->hr : hr; }

 private:
  std::optional<Fault> hit_;
};

// ---- Simulated objects ------------------------------------------------------------------

enum class Iface {
  DeviceEnumerator,
  DeviceCollection,
  Device,
  PropertyStore,
  EndpointVolume,
  PolicyConfig,
};
constexpr int kIfaceCount = 6;
const char* IfaceName(Iface iface);
const IID& IfaceIid(Iface iface);
int64_t ObjectCount(Iface iface);

// Counts one object, for as long as it lives, under its interface and in the apartment of the
// thread that made it.
class LiveObject {
 public:
  explicit LiveObject(Iface iface);
  ~LiveObject();
  LiveObject(const LiveObject&) = delete;
  LiveObject& operator=(const LiveObject&) = delete;

 private:
  const Iface iface_;
  std::shared_ptr<ApartmentState> home_;
};

template <class I, Iface K>
class Object : public I {
 public:
  virtual ~Object() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    Call call(Op("QueryInterface"), Call::kMethod);
    if (call.Skip()) {
      if (out) *out = nullptr;
      return call.Hr();
    }
    HRESULT hr;
    if (!out) {
      hr = E_POINTER;
    } else if (iid == kIidUnknown || iid == IfaceIid(K)) {
      refs_.fetch_add(1);
      *out = static_cast<I*>(this);
      hr = S_OK;
    } else {
      *out = nullptr;
      hr = E_NOINTERFACE;
    }
    return call.Result(hr);
  }

  ULONG STDMETHODCALLTYPE AddRef() override {
    Call call(Op("AddRef"), Call::kMethod);
    if (call.Skip()) return static_cast<ULONG>(call.Hr());
    ULONG n = refs_.fetch_add(1) + 1;
    return static_cast<ULONG>(call.Result(static_cast<HRESULT>(n)));
  }

  ULONG STDMETHODCALLTYPE Release() override {
    Call call(Op("Release"), Call::kMethod);
    if (call.Skip()) return static_cast<ULONG>(call.Hr());
    ULONG n = refs_.fetch_sub(1) - 1;
    if (n == 0) delete this;
    return static_cast<ULONG>(call.Result(static_cast<HRESULT>(n)));
  }

 protected:
  static std::string Op(const char* method) { return std::string(IfaceName(K)) + "::" + method; }

 private:
  LiveObject live_{K};
  std::atomic<ULONG> refs_{1};
};

// Factories for the objects CoCreateInstance hands out.
IMMDeviceEnumerator* NewDeviceEnumerator();
IPolicyConfig* NewPolicyConfig();

// Hotkeys and queues, for the control functions; called with State::mu held.
DWORD HotKeyHolderLocked(State& s, UINT vk, UINT modifiers);
bool PressKeyLocked(State& s, UINT vk, bool repeat);
// Blocked in GetMessageA with nothing it could take, ended, or never seen.
bool IdleLocked(State& s, DWORD threadId);

// A CoTaskMemAlloc'd, null-terminated copy.
LPWSTR TaskMemCopy(const std::u16string& text);
int64_t LiveAllocationCount();

}  // namespace winsim::detail
