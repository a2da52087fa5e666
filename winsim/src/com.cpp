// COM itself: apartments per thread, object creation, task memory, property values, and the
// policy-config object.
#include "internal.h"

#include <cstdlib>
#include <cstring>

namespace winsim::detail {

// Implements the COM entry points of the simulation on top of the shared State, plus the policy
// object that one of them can create. CoInitialize and CoInitializeEx raise a per-thread depth,
// CoUninitialize lowers it, and Create builds nothing while it is zero. Apart from the task memory
// pair, the entry points build a Call first, so that an armed fault can skip the work or replace
// its result. They take State::mu only afterwards, because Call locks that same mutex. The task
// memory pair keeps just an atomic count of live blocks.
const IID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIidDeviceEnumerator = {
    0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
const IID kIidDeviceCollection = {
    0x0BD7A1BE, 0x7A1A, 0x44DB, {0x83, 0x97, 0xCC, 0x53, 0x92, 0x38, 0x7B, 0x5E}};
const IID kIidDevice = {
    0xD666063F, 0x1587, 0x4E43, {0x81, 0xF1, 0xB9, 0x48, 0xE8, 0x07, 0x36, 0x3F}};
const IID kIidPropertyStore = {
    0x886D8EEB, 0x8CF2, 0x4446, {0x8D, 0x02, 0xCD, 0xBA, 0x1D, 0xBD, 0xCF, 0x99}};
const IID kIidEndpointVolume = {
    0x5CDF2C82, 0x841E, 0x4546, {0x97, 0x22, 0x0C, 0xF7, 0x40, 0x78, 0x22, 0x9A}};
const IID kIidPolicyConfig = {
    0x568B9108, 0x44BF, 0x40B4, {0x90, 0x06, 0x86, 0xAF, 0xE5, 0xB5, 0xA6, 0x20}};
const CLSID kClsidDeviceEnumerator = {
    0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
const CLSID kClsidPolicyConfig = {
    0x294935CE, 0xF637, 0x4E7C, {0xA4, 0x1B, 0xAB, 0x25, 0x54, 0x60, 0xB8, 0x62}};
const PROPERTYKEY kKeyFriendlyName = {
    {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};

namespace {

// Atomic because CoTaskMemAlloc and CoTaskMemFree change it without holding State::mu.
std::atomic<int64_t> g_allocations{0};

// Only the first call on a thread picks the model and joins an apartment; later ones must ask for
// the same model and just deepen the count. Two apartment-threaded calls give S_OK then S_FALSE
// with depth 2, and a multithreaded request after that gets RPC_E_CHANGED_MODE and leaves the
// depth at 2, so two CoUninitialize calls are still due.
HRESULT InitCom(ThreadState& me, LPVOID reserved, DWORD coInit) {
  if (reserved) return E_INVALIDARG;
  Apartment model =
      (coInit & COINIT_APARTMENTTHREADED) ? Apartment::SingleThreaded : Apartment::MultiThreaded;
  State& s = GetState();
  std::lock_guard<std::mutex> lock(s.mu);
  if (me.comDepth == 0) {
    me.apartment = model;
    me.comDepth = 1;
    me.home =
        model == Apartment::MultiThreaded ? s.multithreaded : std::make_shared<ApartmentState>();
    // Counts threads, not initialisations: nested calls do not reach this, which matches the
    // single decrement in LeaveApartmentLocked.
    ++me.home->threads;
    return S_OK;
  }
  if (me.apartment != model) return RPC_E_CHANGED_MODE;
  ++me.comDepth;
  return S_FALSE;
}

class PolicyConfig : public Object<IPolicyConfig, Iface::PolicyConfig> {
 public:
  HRESULT STDMETHODCALLTYPE Placeholder1() override { return Unused("Placeholder1"); }
  HRESULT STDMETHODCALLTYPE Placeholder2() override { return Unused("Placeholder2"); }
  HRESULT STDMETHODCALLTYPE Placeholder3() override { return Unused("Placeholder3"); }
  HRESULT STDMETHODCALLTYPE Placeholder4() override { return Unused("Placeholder4"); }
  HRESULT STDMETHODCALLTYPE Placeholder5() override { return Unused("Placeholder5"); }
  HRESULT STDMETHODCALLTYPE Placeholder6() override { return Unused("Placeholder6"); }
  HRESULT STDMETHODCALLTYPE Placeholder7() override { return Unused("Placeholder7"); }
  HRESULT STDMETHODCALLTYPE Placeholder8() override { return Unused("Placeholder8"); }
  HRESULT STDMETHODCALLTYPE Placeholder9() override { return Unused("Placeholder9"); }

  HRESULT STDMETHODCALLTYPE SetDefaultEndpoint(LPCWSTR id, ERole role) override {
    Call call(Op("SetDefaultEndpoint"), Call::kMethod);
    if (call.Skip()) return call.Hr();
    if (!id) return call.Result(E_POINTER);
    State& s = GetState();
    std::lock_guard<std::mutex> lock(s.mu);
    // Recorded before the checks below, so LastPolicyConfigId also shows an id that was then
    // refused.
    s.lastPolicyConfigId = id;
    const Device* d = s.FindDeviceLocked(id);
    // The role range is checked before it is used as an index into the three defaults. Only a
    // known, active render device is accepted.
    if (role < eConsole || role > eCommunications || !d || d->flow != eRender ||
        d->state != DEVICE_STATE_ACTIVE) {
      return call.Result(E_INVALIDARG);
    }
    s.defaults[role] = d->id;
    return call.Result(S_OK);
  }

 private:
  // Counted, so that a call through a wrong vtable slot shows up by name.
  HRESULT Unused(const char* method) {
    // Counted under a name such as "IPolicyConfig::Placeholder1". Skip needs no test here: there
    // is no work to hold back, and Result returns a fired fault's code either way.
    Call call(Op(method), Call::kMethod);
    return call.Result(E_NOTIMPL);
  }
};

HRESULT Create(ThreadState& me, REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
               LPVOID* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  {
    // The lock must end with this block. A new object contains a LiveObject, whose constructor
    // locks State::mu again, and a std::mutex cannot be taken twice by one thread.
    State& s = GetState();
    std::lock_guard<std::mutex> lock(s.mu);
    if (me.comDepth == 0) return CO_E_NOTINITIALIZED;
    // Switching the policy class off makes it look unregistered, while the device enumerator can
    // still be created.
    if (clsid == kClsidPolicyConfig && !s.policyConfigAvailable) return REGDB_E_CLASSNOTREG;
  }
  if (outer) return kNoAggregation;
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  if (clsid == kClsidDeviceEnumerator) {
    if (iid != kIidUnknown && iid != kIidDeviceEnumerator) return E_NOINTERFACE;
    *out = NewDeviceEnumerator();
    return S_OK;
  }
  if (clsid == kClsidPolicyConfig) {
    // The interface is checked before construction, so a refusal leaves no object behind. A new
    // PolicyConfig starts with one reference, which passes to the caller without an AddRef.
    if (iid != kIidUnknown && iid != kIidPolicyConfig) return E_NOINTERFACE;
    *out = NewPolicyConfig();
    return S_OK;
  }
  return REGDB_E_CLASSNOTREG;
}

}  // namespace

void LeaveApartmentLocked(State& s, ThreadState& me) {
  // Objects still alive when the last thread leaves are added to outlivedApartment: with two left,
  // the counter grows by 2. While other threads remain in the apartment nothing is added.
  if (--me.home->threads == 0) {
    s.outlivedApartment += me.home->objects;
    // Later multithreaded joiners get a fresh record with zero objects. The survivors keep the old
    // one through their own shared_ptr, so releasing them does not disturb the new counts.
    if (me.home == s.multithreaded) s.multithreaded = std::make_shared<ApartmentState>();
  }
  me.home.reset();
}

IPolicyConfig* NewPolicyConfig() { return new PolicyConfig; }

LPWSTR TaskMemCopy(const std::u16string& text) {
  // One extra unit holds the terminator: three characters take four units. The block belongs to
  // the caller, who returns it through CoTaskMemFree to keep the live count right.
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  if (!copy) return nullptr;
  std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return copy;
}

int64_t LiveAllocationCount() { return g_allocations.load(); }

}  // namespace winsim::detail

using namespace winsim::detail;

extern "C" {

HRESULT CoInitialize(LPVOID reserved) {
  ThreadState& me = Self();
  Call call("CoInitialize", Call::kFunction);
  if (call.Skip()) return call.Hr();
  return call.Result(InitCom(me, reserved, COINIT_APARTMENTTHREADED));
}

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit) {
  ThreadState& me = Self();
  Call call("CoInitializeEx", Call::kFunction);
  if (call.Skip()) return call.Hr();
  return call.Result(InitCom(me, reserved, coInit));
}

void CoUninitialize() {
  ThreadState& me = Self();
  Call call("CoUninitialize", Call::kFunction);
  // A skipped call leaves the depth as it was, so the thread still counts as initialised.
  if (call.Skip()) return;
  State& s = GetState();
  std::lock_guard<std::mutex> lock(s.mu);
  if (me.comDepth == 0) {
    ++s.unbalancedUninit;
    return;
  }
  // Only the outermost call leaves the apartment; from depth 2 the first call stops here.
  if (--me.comDepth > 0) return;
  me.apartment = winsim::Apartment::None;
  LeaveApartmentLocked(s, me);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID iid,
                         LPVOID* object) {
  ThreadState& me = Self();
  // Gives the call a second name per class, so a test can count or fail the creation of one class
  // alone. For other class ids it stays null and only the general name is used.
  const char* classOp = nullptr;
  if (clsid == kClsidDeviceEnumerator) classOp = "CoCreateInstance:MMDeviceEnumerator";
  if (clsid == kClsidPolicyConfig) classOp = "CoCreateInstance:PolicyConfig";
  Call call("CoCreateInstance", Call::kFunction, classOp);
  if (call.Skip()) {
    if (object) *object = nullptr;
    return call.Hr();
  }
  return call.Result(Create(me, clsid, outer, clsContext, iid, object));
}

LPVOID CoTaskMemAlloc(size_t bytes) {
  // Never null for 0 bytes, as on Windows.
  void* block = std::malloc(bytes ? bytes : 1);
  if (block) ++g_allocations;
  return block;
}

void CoTaskMemFree(LPVOID block) {
  // Leaves before the counter is touched, so freeing null does not lower the live count.
  if (!block) return;
  --g_allocations;
  std::free(block);
}

HRESULT PropVariantClear(PROPVARIANT* value) {
  Self();
  Call call("PropVariantClear", Call::kFunction);
  if (call.Skip()) return call.Hr();
  if (!value) return call.Result(S_OK);
  HRESULT hr = S_OK;
  switch (value->vt) {
    case VT_EMPTY:
    case VT_UI4: break;
    case VT_LPWSTR: CoTaskMemFree(value->pwszVal); break;
    default:
      // No type this platform hands out; the value is left alone.
      return call.Result(kBadVarType);
  }
  // Wiping the freed pointer makes a second clear harmless: it then sees VT_EMPTY and frees
  // nothing.
  std::memset(value, 0, sizeof(*value));
  value->vt = VT_EMPTY;
  return call.Result(hr);
}

}  // extern "C"
