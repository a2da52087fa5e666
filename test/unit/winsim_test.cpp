// Tests of the simulated Windows platform itself: if it bends a rule of Windows, the module's
// tests that run on it prove nothing.
#include <endpointvolume.h>
#include <gtest/gtest.h>
#include <mmdeviceapi.h>
#include <windows.h>
#include <winsim/sim.h>

// The caller's view of the policy-config interface, as the module declares it.
#include "endpoint/policy_config.h"

#include <cmath>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Written out here rather than taken from the simulation, so a wrong GUID on its side fails.
const GUID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID kClsidEnumerator = {
    0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
const GUID kIidEnumerator = {
    0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
const GUID kClsidPolicyConfig = {
    0x294935CE, 0xF637, 0x4E7C, {0xA4, 0x1B, 0xAB, 0x25, 0x54, 0x60, 0xB8, 0x62}};
const GUID kIidPolicyConfig = {
    0x568B9108, 0x44BF, 0x40B4, {0x90, 0x06, 0x86, 0xAF, 0xE5, 0xB5, 0xA6, 0x20}};
const GUID kIidEndpointVolume = {
    0x5CDF2C82, 0x841E, 0x4546, {0x97, 0x22, 0x0C, 0xF7, 0x40, 0x78, 0x22, 0x9A}};
// No class is registered under this id, so creating it must end in REGDB_E_CLASSNOTREG whatever
// interface is asked for.
const GUID kUnknownClass = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
const PROPERTYKEY kFriendlyName = {
    {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};

// The literals are unsigned because they do not fit a signed 32-bit value. The cast makes them
// negative, which is what SUCCEEDED and FAILED look at.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80070490u);
constexpr HRESULT kInvalidated = static_cast<HRESULT>(0x88890004u);
constexpr HRESULT kNoAggregation = static_cast<HRESULT>(0x80040110u);

// Owns one reference.
template <class T>
class Ref {
 public:
  Ref() = default;
  // A copy would hold the same pointer without an AddRef of its own, and the two destructors would
  // release one reference twice.
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Reset(); }
  // Nulling the pointer after Release makes a second Reset, or the destructor after a Reset, do
  // nothing. Tests that check Release counts rely on this.
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  // Whatever is held is released before the address is handed out, so a Ref can be passed to
  // several calls in turn without leaking. It also means the slot is already null when the call
  // starts: a null Ref after a failed call does not by itself show that the callee wrote null.
  // Tests that need that proof pass a raw pointer set to 0x1 instead.
  T** Out() {
    Reset();
    return &p_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// Keeps COM initialised on the current thread for its lifetime. S_FALSE is a success and raised
// the depth, so it is balanced too; RPC_E_CHANGED_MODE is a failure that raised nothing, so it
// must not be. Declare it before the Refs of a scope: destruction runs in reverse, and their
// Release calls then still happen with COM open.
class ComScope {
 public:
  explicit ComScope(DWORD model = COINIT_MULTITHREADED) : hr_(CoInitializeEx(nullptr, model)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }

 private:
  HRESULT hr_;
};

// Runs fn on a new thread to its end and returns that thread's id.
DWORD OnThread(const std::function<void()>& fn = {}) {
  DWORD id = 0;
  // The id is written on the new thread and read only after join, so it needs no lock. When this
  // returns the thread has ended, so callers can check what its exit cleaned up. An ASSERT inside
  // fn leaves only fn; the test itself goes on.
  std::thread t([&] {
    id = GetCurrentThreadId();
    if (fn) fn();
  });
  t.join();
  return id;
}

// A thread that runs setup, makes its queue, then takes messages until WM_QUIT.
class Pump {
 public:
  // Returns only after setup has run and the queue exists, so a caller can read what setup stored
  // and post to id() at once. The thread starts in the body rather than the initialiser list
  // because received_ is declared after thread_ and must be constructed before the loop can push
  // to it.
  explicit Pump(std::function<void()> setup = {}) {
    std::promise<DWORD> started;
    thread_ = std::thread([this, setup, &started] {
      if (setup) setup();
      MSG m;
      // The peek is what creates the queue. It has to come before the promise is set, or a message
      // posted straight after construction could be refused for want of a queue.
      PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
      started.set_value(GetCurrentThreadId());
      while (GetMessageA(&m, nullptr, 0, 0) > 0) received_.push_back(m);
    });
    id_ = started.get_future().get();
  }
  // Destroying a std::thread that is still joinable terminates the process, so the thread is
  // always ended here if Quit was not called before.
  ~Pump() { Quit(); }
  Pump(const Pump&) = delete;
  Pump& operator=(const Pump&) = delete;

  // Ends the thread; afterwards the messages it took can be read.
  const std::vector<MSG>& Quit() {
    // After the first call the thread is no longer joinable, so a later call, such as the one from
    // the destructor, just returns the same list. The join is what makes received_ readable
    // without a lock. WM_QUIT is not in the list, because GetMessageA returns 0 for it and the
    // loop stops before the push.
    if (thread_.joinable()) {
      EXPECT_TRUE(PostThreadMessageA(id_, WM_QUIT, 0, 0));
      thread_.join();
    }
    return received_;
  }
  DWORD id() const { return id_; }

 private:
  std::thread thread_;
  DWORD id_ = 0;
  std::vector<MSG> received_;
};

// Level, mute state and name kind stay at the defaults of winsim::Device; a test that cares about
// them sets them on the result before adding it.
winsim::Device MakeDevice(const std::u16string& id, EDataFlow flow = eRender,
                          DWORD state = DEVICE_STATE_ACTIVE) {
  winsim::Device d;
  d.id = id;
  d.name = u"Device " + id;
  d.flow = flow;
  d.state = state;
  return d;
}

// The simulation's state is shared by the whole process, so it is reset on both sides of a test:
// before, for a known start, and after, so that armed faults or a manual clock do not reach
// whatever runs next. Reset leaves per-thread COM depth alone, so each test has to balance its own
// initialisations on the test thread. The aliases below only give the same fixture several suite
// names.
class WinsimTest : public ::testing::Test {
 protected:
  void SetUp() override { winsim::Reset(); }
  void TearDown() override { winsim::Reset(); }

  // Fills an out-parameter because ASSERT macros need a function returning void. A failure here
  // ends only this helper, and the caller carries on with an empty Ref.
  static void NewEnumerator(Ref<IMMDeviceEnumerator>& out) {
    ASSERT_EQ(
        CoCreateInstance(kClsidEnumerator, nullptr, CLSCTX_ALL, kIidEnumerator, out.OutVoid()),
        S_OK);
  }

  // The ids a collection holds, read through Item and GetId.
  static std::vector<std::u16string> Ids(IMMDeviceCollection* collection) {
    // GetId hands over a block that the caller must free, so each string is copied and then given
    // to CoTaskMemFree. The device Ref lives for one turn of the loop, so the walk leaves no
    // objects behind for the counting tests to trip over.
    std::vector<std::u16string> ids;
    UINT count = 0;
    EXPECT_EQ(collection->GetCount(&count), S_OK);
    for (UINT i = 0; i < count; ++i) {
      Ref<IMMDevice> device;
      EXPECT_EQ(collection->Item(i, device.Out()), S_OK);
      LPWSTR id = nullptr;
      EXPECT_EQ(device->GetId(&id), S_OK);
      ids.emplace_back(id);
      CoTaskMemFree(id);
    }
    return ids;
  }

  // Uses EXPECT, as it returns a value. If GetId fails and leaves null, the result is an empty
  // string, and CoTaskMemFree accepts null.
  static std::u16string Id(IMMDevice* device) {
    LPWSTR id = nullptr;
    EXPECT_EQ(device->GetId(&id), S_OK);
    std::u16string copy = id ? id : u"";
    CoTaskMemFree(id);
    return copy;
  }
};

using WinsimCom = WinsimTest;
using WinsimObjects = WinsimTest;
using WinsimFaults = WinsimTest;
using WinsimAudio = WinsimTest;
using WinsimPolicyConfig = WinsimTest;
using WinsimThreads = WinsimTest;
using WinsimClock = WinsimTest;

// ---- COM -----------------------------------------------------------------------------------

TEST_F(WinsimCom, InitCountsPerThreadLikeWindows) {
  // The counter is compared with its value at the start, so only the one surplus CoUninitialize
  // below has to account for the difference.
  uint64_t unbalanced = winsim::UnbalancedUninitCount();
  // A new thread is used because it is sure to start at depth 0 with no apartment, whatever the
  // test thread has done.
  OnThread([&] {
    DWORD me = GetCurrentThreadId();
    // The depth goes 1, 2 and stays 2: CoInitialize asks for the single-threaded model as well and
    // so nests, while the multithreaded request is refused and must not be balanced.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);  // the same model again counts
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);  // does not
    EXPECT_EQ(winsim::ComInitDepth(me), 2);
    EXPECT_EQ(winsim::ComApartment(me), winsim::Apartment::SingleThreaded);

    // Depth falls from 2 to 1, and the apartment lasts until it reaches 0.
    CoUninitialize();
    EXPECT_EQ(winsim::ComApartment(me), winsim::Apartment::SingleThreaded);
    CoUninitialize();
    EXPECT_EQ(winsim::ComInitDepth(me), 0);
    EXPECT_EQ(winsim::ComApartment(me), winsim::Apartment::None);
    CoUninitialize();  // one too many: counted, no effect
    EXPECT_EQ(winsim::ComInitDepth(me), 0);
    EXPECT_EQ(winsim::UnbalancedUninitCount(), unbalanced + 1);

    // Back at depth 0 the other model is free to take.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(winsim::ComApartment(me), winsim::Apartment::MultiThreaded);
    CoUninitialize();
  });
}

TEST_F(WinsimCom, DepthIsPerThreadAndKeptAfterExit) {
  ComScope here(COINIT_APARTMENTTHREADED);
  // Read after the ComScope above, so that its own initialisation is part of the baseline and the
  // difference is just the two left open by the other thread.
  const int open = winsim::OpenComInits();
  DWORD leaked = OnThread([] {
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  });
  // The thread ended without a CoUninitialize, yet its depth and model can still be read by id.
  // This is how a test finds initialisations that a finished thread forgot to balance.
  EXPECT_FALSE(winsim::ThreadAlive(leaked));
  EXPECT_EQ(winsim::ComInitDepth(leaked), 2);
  EXPECT_EQ(winsim::OpenComInits(), open + 2);
  EXPECT_EQ(winsim::ComApartment(leaked), winsim::Apartment::MultiThreaded);
  EXPECT_EQ(winsim::ComInitDepth(GetCurrentThreadId()), 1);
  EXPECT_EQ(winsim::ComApartment(GetCurrentThreadId()), winsim::Apartment::SingleThreaded);
  EXPECT_EQ(winsim::ComInitDepth(12345), 0);  // never seen
}

TEST_F(WinsimCom, CreateInstanceChecksEverythingAndNullsOutOnFailure) {
  struct Case {
    const char* what;
    bool init;
    GUID clsid;
    GUID iid;
    bool outer;
    bool policyAvailable;
    HRESULT expected;
  };
  const Case cases[] = {
      {"no COM on the thread", false, kClsidEnumerator, kIidEnumerator, false, true,
       CO_E_NOTINITIALIZED},
      {"enumerator", true, kClsidEnumerator, kIidEnumerator, false, true, S_OK},
      {"enumerator as IUnknown", true, kClsidEnumerator, kIidUnknown, false, true, S_OK},
      {"enumerator, other iid", true, kClsidEnumerator, kIidEndpointVolume, false, true,
       E_NOINTERFACE},
      {"aggregation", true, kClsidEnumerator, kIidEnumerator, true, true, kNoAggregation},
      {"policy config", true, kClsidPolicyConfig, kIidPolicyConfig, false, true, S_OK},
      {"policy config, other iid", true, kClsidPolicyConfig, kIidEnumerator, false, true,
       E_NOINTERFACE},
      {"policy config missing", true, kClsidPolicyConfig, kIidPolicyConfig, false, false,
       REGDB_E_CLASSNOTREG},
      {"unknown class", true, kUnknownClass, kIidUnknown, false, true, REGDB_E_CLASSNOTREG},
  };
  // Every object made in the loop is released again, so the count must come back to this value; a
  // refused creation that left an object behind would show up here.
  int64_t before = winsim::LiveObjects();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row sets this before its thread starts, so the setting of one row cannot carry over to
    // the next.
    winsim::SetPolicyConfigAvailable(c.policyAvailable);
    // One thread per row keeps the rows apart: the first needs a thread on which COM was never
    // initialised.
    OnThread([&] {
      if (c.init) CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      // A non-null start value makes the null check after a failure meaningful, as only the call
      // itself can have written null. The pointer is never followed.
      void* out = reinterpret_cast<void*>(0x1);
      // Only the address of the outer object is looked at.
      auto* outer = c.outer ? reinterpret_cast<IUnknown*>(&out) : nullptr;
      EXPECT_EQ(CoCreateInstance(c.clsid, outer, CLSCTX_ALL, c.iid, &out), c.expected);
      HRESULT hr = c.expected;
      if (SUCCEEDED(hr)) {
        ASSERT_NE(out, nullptr);
        // A result of 0 shows that creation handed out exactly one reference.
        EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), 0u);
      } else {
        EXPECT_EQ(out, nullptr);
      }
      if (c.init) CoUninitialize();
    });
  }
  EXPECT_EQ(winsim::LiveObjects(), before);
  // Refused calls count too, even the one made without COM. Of the nine rows, the first five name
  // the enumerator class, the next three the policy-config class and the last an unknown one,
  // which adds to the plain total only.
  EXPECT_EQ(winsim::CallCount("CoCreateInstance"), std::size(cases));
  EXPECT_EQ(winsim::CallCount("CoCreateInstance:MMDeviceEnumerator"), 5u);
  EXPECT_EQ(winsim::CallCount("CoCreateInstance:PolicyConfig"), 3u);
}

// ---- Objects -------------------------------------------------------------------------------

TEST_F(WinsimObjects, DieAtLastReleaseAndAreCountedPerInterface) {
  ComScope com;
  int64_t all = winsim::LiveObjects();
  int64_t devices = winsim::LiveObjects("IMMDevice");
  {
    Ref<IMMDeviceEnumerator> enumerator;
    NewEnumerator(enumerator);
    EXPECT_EQ(winsim::LiveObjects("IMMDeviceEnumerator"), 1);

    // AddRef and Release return the new count: creation left 1, so this gives 2 and then 1.
    // QueryInterface adds a reference in the same way, which is why the Release on the IUnknown
    // pointer below also returns 1.
    EXPECT_EQ(enumerator->AddRef(), 2u);
    EXPECT_EQ(enumerator->Release(), 1u);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(enumerator->QueryInterface(kIidUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    // COM identity: asking an object for IUnknown must give the same pointer each time, as callers
    // compare these pointers to tell whether two interfaces belong to one object.
    EXPECT_EQ(unknown, static_cast<IUnknown*>(enumerator.get()));
    EXPECT_EQ(unknown->Release(), 1u);
    void* other = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(enumerator->QueryInterface(kIidEndpointVolume, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    Ref<IMMDevice> first, second;
    ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, first.Out()), S_OK);
    ASSERT_EQ(enumerator->GetDevice(winsim::kSpeakersId, second.Out()), S_OK);
    EXPECT_NE(first.get(), second.get());  // a new object each time
    Ref<IAudioEndpointVolume> volume;
    ASSERT_EQ(first->Activate(kIidEndpointVolume, CLSCTX_ALL, nullptr, volume.OutVoid()), S_OK);
    Ref<IPropertyStore> store;
    ASSERT_EQ(first->OpenPropertyStore(STGM_READ, store.Out()), S_OK);
    EXPECT_EQ(winsim::LiveObjects("IMMDevice"), devices + 2);
    EXPECT_EQ(winsim::LiveObjects("IAudioEndpointVolume"), 1);
    EXPECT_EQ(winsim::LiveObjects("IPropertyStore"), 1);
    // The five are the enumerator, two devices, the volume object and the property store. The
    // failed QueryInterface above must not have added a sixth.
    EXPECT_EQ(winsim::LiveObjects(), all + 5);

    // The volume object keeps working after the device object that made it is gone.
    first.Reset();
    EXPECT_EQ(winsim::LiveObjects("IMMDevice"), devices + 1);
    float level = 0;
    EXPECT_EQ(volume->GetMasterVolumeLevelScalar(&level), S_OK);
  }
  // All Refs of the inner scope are gone while com is still open, so the releases are not noted as
  // use without COM.
  EXPECT_EQ(winsim::LiveObjects(), all);
  EXPECT_EQ(winsim::LiveObjects("NoSuchInterface"), 0);
}

TEST_F(WinsimObjects, MethodCallsWithoutComAreCounted) {
  // A thread of its own is needed so that one CoUninitialize really takes the depth to 0; on the
  // test thread an outer initialisation could keep COM open.
  OnThread([] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    Ref<IMMDeviceEnumerator> enumerator;
    NewEnumerator(enumerator);
    Ref<IMMDevice> device;
    ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Out()), S_OK);
    EXPECT_EQ(winsim::UseWithoutComCount(), 0u);
    CoUninitialize();

    DWORD state = 0;
    EXPECT_EQ(device->GetState(&state), S_OK);  // still works, as on Windows, but is noted
    EXPECT_EQ(winsim::UseWithoutComCount(), 1u);
    device.Reset();
    enumerator.Reset();  // Release counts too
    // One GetState and two Release calls make 3. Both Refs are now null, so their destructors add
    // nothing.
    EXPECT_EQ(winsim::UseWithoutComCount(), 3u);
  });
}

TEST_F(WinsimObjects, ThoseAliveWhenTheirApartmentEndsAreCounted) {
  // The field otherThread is the model the test thread holds while the worker runs, if any; nested
  // adds an outer initialisation on the worker itself; outlived is the expected number of objects
  // still alive when their apartment ended.
  struct Case {
    const char* what;
    DWORD model;
    std::optional<DWORD> otherThread;
    bool nested;
    uint64_t outlived;
  };
  const Case cases[] = {
      {"single-threaded", COINIT_APARTMENTTHREADED, std::nullopt, false, 1},
      {"an outer initialisation keeps it", COINIT_APARTMENTTHREADED, std::nullopt, true, 0},
      {"another thread's does not", COINIT_APARTMENTTHREADED, COINIT_APARTMENTTHREADED, false, 1},
      {"multithreaded", COINIT_MULTITHREADED, std::nullopt, false, 1},
      {"another of its threads keeps it", COINIT_MULTITHREADED, COINIT_MULTITHREADED, false, 0},
  };
  for (const Case& c : cases) {
    // The count is compared as an absolute number, so every row has to start from zero.
    winsim::Reset();
    std::optional<ComScope> other;
    if (c.otherThread) other.emplace(*c.otherThread);
    OnThread([&] {
      // The order of these three declarations is the test. They are destroyed in reverse: com
      // first, then the enumerator, then outer. Without outer, com takes the depth from 1 to 0
      // with one object alive, which counts 1. With it, the depth only falls from 2 to 1, the
      // enumerator is released in time, and the count stays 0.
      std::optional<ComScope> outer;
      if (c.nested) outer.emplace(c.model);
      Ref<IMMDeviceEnumerator> enumerator;
      ComScope com(c.model);  // ends before the enumerator is released
      NewEnumerator(enumerator);
    });
    // Ended only after the worker is done. A single-threaded apartment belongs to one thread, so
    // this one cannot save the worker's object; the multithreaded apartment is shared by its
    // threads and lasts until the last of them leaves.
    other.reset();
    EXPECT_EQ(winsim::OutlivedApartmentCount(), c.outlived) << c.what;
  }
}

// ---- Fault injection -------------------------------------------------------------------------

TEST_F(WinsimFaults, FireOnTheirCallOnlyAndCanBeStacked) {
  ComScope com;
  Ref<IMMDeviceEnumerator> enumerator;
  NewEnumerator(enumerator);
  Ref<IMMDevice> device;
  ASSERT_EQ(enumerator->GetDevice(winsim::kSpeakersId, device.Out()), S_OK);

  // The number counts calls made after arming, starting at 1. Calls 2 and 4 fail and the ones
  // between go through. Two faults are armed for call 4, and the later one is not put off to call
  // 5, which must succeed.
  winsim::FailCall("IMMDevice::GetId", 2, E_FAIL);
  winsim::FailCall("IMMDevice::GetId", 4, E_OUTOFMEMORY);
  winsim::FailCall("IMMDevice::GetId", 4, E_NOTIMPL);  // same call: the first armed wins
  const HRESULT expected[] = {S_OK, E_FAIL, S_OK, E_OUTOFMEMORY, S_OK};
  // Taken before the loop: successful calls allocate a string that is freed below, and failed ones
  // must allocate nothing, so the number is the same afterwards.
  int64_t blocks = winsim::LiveAllocations();
  for (HRESULT want : expected) {
    LPWSTR id = nullptr;
    EXPECT_EQ(device->GetId(&id), want);
    EXPECT_EQ(id != nullptr, SUCCEEDED(want));
    CoTaskMemFree(id);
  }
  EXPECT_EQ(winsim::LiveAllocations(), blocks);
  EXPECT_EQ(winsim::CallCount("IMMDevice::GetId"), 5u);

  // A fault without perform sets interface out-parameters to null and makes nothing.
  int64_t devices = winsim::LiveObjects("IMMDevice");
  winsim::FailCall("IMMDeviceEnumerator::GetDefaultAudioEndpoint", 1, E_FAIL);
  Ref<IMMDevice> none;
  EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, none.Out()), E_FAIL);
  EXPECT_FALSE(none);
  EXPECT_EQ(winsim::LiveObjects("IMMDevice"), devices);

  winsim::FailCall("IMMDevice::GetState", 1, E_FAIL);
  winsim::ClearFaults();
  DWORD state = 0;
  EXPECT_EQ(device->GetState(&state), S_OK);
}

TEST_F(WinsimFaults, PerformDoesTheWorkAndOnlyReplacesTheResult) {
  ComScope com;
  Ref<IMMDeviceEnumerator> enumerator;
  NewEnumerator(enumerator);
  Ref<IMMDevice> device;
  ASSERT_EQ(enumerator->GetDevice(winsim::kSpeakersId, device.Out()), S_OK);
  Ref<IAudioEndpointVolume> volume;
  ASSERT_EQ(device->Activate(kIidEndpointVolume, CLSCTX_ALL, nullptr, volume.OutVoid()), S_OK);

  for (bool perform : {false, true}) {
    SCOPED_TRACE(perform ? "perform" : "no perform");
    // Put back to 0.5 on each pass, so the level read at the end tells whether the work was done:
    // 0.5 when the call was skipped, 0.25 when only its result was replaced.
    winsim::SetLevel(winsim::kSpeakersId, 0.5f);
    // The second pass arms call 1 again although the method has already been called once, which
    // works because the number is relative to the moment of arming.
    winsim::FailCall("IAudioEndpointVolume::SetMasterVolumeLevelScalar", 1, E_FAIL, perform);
    EXPECT_EQ(volume->SetMasterVolumeLevelScalar(0.25f, nullptr), E_FAIL);
    EXPECT_EQ(winsim::GetDevice(winsim::kSpeakersId)->level, perform ? 0.25f : 0.5f);
  }
  // A success code other than S_OK, with the work done.
  winsim::FailCall("IAudioEndpointVolume::SetMute", 1, S_FALSE, true);
  EXPECT_EQ(volume->SetMute(TRUE, nullptr), S_FALSE);
  EXPECT_TRUE(winsim::GetDevice(winsim::kSpeakersId)->muted);
}

TEST_F(WinsimFaults, CreationFaultsByClassAndBoolFunctionsReturnTheValue) {
  ComScope com;
  // With a class name after the colon the fault counts creations of that class only; the plain
  // name used further down counts creations of any class.
  winsim::FailCall("CoCreateInstance:PolicyConfig", 1, E_OUTOFMEMORY);
  Ref<IMMDeviceEnumerator> enumerator;
  NewEnumerator(enumerator);  // another class: untouched
  Ref<IPolicyConfig> policy;
  EXPECT_EQ(
      CoCreateInstance(kClsidPolicyConfig, nullptr, CLSCTX_ALL, kIidPolicyConfig, policy.OutVoid()),
      E_OUTOFMEMORY);
  EXPECT_FALSE(policy);
  winsim::FailCall("CoCreateInstance", 1, E_FAIL);
  EXPECT_EQ(
      CoCreateInstance(kClsidEnumerator, nullptr, CLSCTX_ALL, kIidEnumerator, enumerator.OutVoid()),
      E_FAIL);
  EXPECT_FALSE(enumerator);

  OnThread([] {
    // For functions that do not return an HRESULT, the third argument is the plain return value.
    // The hotkey must stay free, as the work is not done.
    winsim::FailCall("RegisterHotKey", 1, FALSE);
    EXPECT_EQ(RegisterHotKey(nullptr, 1, 0, VK_VOLUME_UP), FALSE);
    EXPECT_EQ(winsim::HotKeyHolder(VK_VOLUME_UP), 0u);

    MSG m{};
    // Makes the queue; without one the post on the next line would be refused.
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER, 7, 0));
    // GetMessageA reports an error as -1, which counts as true in a bare condition. That is why
    // the loop in Pump tests for a result above 0.
    winsim::FailCall("GetMessageA", 1, -1);
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), -1);
    // The message was not taken by the failed call.
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.wParam, 7u);

    winsim::FailCall("PostThreadMessageA", 1, FALSE);
    EXPECT_EQ(PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0), FALSE);
    // The queue is empty: the earlier message was taken and the failed post put nothing in.
    EXPECT_EQ(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE), FALSE);
  });
  EXPECT_EQ(winsim::CallCount("RegisterHotKey"), 1u);
  EXPECT_EQ(winsim::CallCount("GetMessageA"), 2u);
}

// ---- Audio devices ---------------------------------------------------------------------------

TEST_F(WinsimAudio, EnumeratesByFlowAndStateInOrderOfAdding) {
  // Reset leaves one device, the speakers, which would otherwise appear among the active render
  // devices.
  winsim::ClearDevices();
  ASSERT_TRUE(winsim::AddDevice(MakeDevice(u"a")));
  ASSERT_TRUE(winsim::AddDevice(MakeDevice(u"b", eRender, DEVICE_STATE_DISABLED)));
  ASSERT_TRUE(winsim::AddDevice(MakeDevice(u"c", eCapture)));
  ASSERT_TRUE(winsim::AddDevice(MakeDevice(u"d", eRender, DEVICE_STATE_UNPLUGGED)));
  // Ids are unique over both flows: the second "a" is refused even though it is a capture device.
  ASSERT_FALSE(winsim::AddDevice(MakeDevice(u"a", eCapture)));

  ComScope com;
  Ref<IMMDeviceEnumerator> enumerator;
  NewEnumerator(enumerator);
  struct Case {
    EDataFlow flow;
    DWORD mask;
    std::vector<std::u16string> ids;
  };
  // The mask is a set of state bits, and a device matches if its own state is among them. Results
  // keep the order of adding, so "a", "b", "d" skips the capture device "c" that was added between
  // them.
  const Case cases[] = {
      {eRender, DEVICE_STATE_ACTIVE, {u"a"}},
      {eRender, DEVICE_STATEMASK_ALL, {u"a", u"b", u"d"}},
      {eRender, DEVICE_STATE_DISABLED | DEVICE_STATE_UNPLUGGED, {u"b", u"d"}},
      {eCapture, DEVICE_STATEMASK_ALL, {u"c"}},
      {eAll, DEVICE_STATE_ACTIVE, {u"a", u"c"}},
      {eCapture, DEVICE_STATE_NOTPRESENT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flow " << c.flow << " mask " << c.mask);
    Ref<IMMDeviceCollection> collection;
    ASSERT_EQ(enumerator->EnumAudioEndpoints(c.flow, c.mask, collection.Out()), S_OK);
    EXPECT_EQ(Ids(collection.get()), c.ids);
  }

  // A collection is a snapshot; a device removed since answers with "invalidated".
  Ref<IMMDeviceCollection> collection;
  ASSERT_EQ(enumerator->EnumAudioEndpoints(eRender, DEVICE_STATEMASK_ALL, collection.Out()), S_OK);
  ASSERT_TRUE(winsim::RemoveDevice(u"b"));
  UINT count = 0;
  EXPECT_EQ(collection->GetCount(&count), S_OK);
  EXPECT_EQ(count, 3u);
  Ref<IMMDevice> removed;
  // Index 1 was "b" when the snapshot was taken, and it stays there after the removal. The
  // collection still hands out a device object; the error comes only when that object is asked
  // something.
  ASSERT_EQ(collection->Item(1, removed.Out()), S_OK);
  LPWSTR id = nullptr;
  EXPECT_EQ(removed->GetId(&id), kInvalidated);
  DWORD state = 0;
  EXPECT_EQ(removed->GetState(&state), kInvalidated);
  IMMDevice* past = reinterpret_cast<IMMDevice*>(0x1);
  EXPECT_EQ(collection->Item(3, &past), E_INVALIDARG);
  EXPECT_EQ(past, nullptr);
}

TEST_F(WinsimAudio, DefaultEndpointMustExistBeActiveAndHaveTheFlow) {
  winsim::ClearDevices();
  winsim::AddDevice(MakeDevice(u"render"));
  winsim::AddDevice(MakeDevice(u"off", eRender, DEVICE_STATE_DISABLED));
  winsim::AddDevice(MakeDevice(u"mic", eCapture));
  // SetDefault requires only that the device exists, not that it is active or has a given flow.
  // That lets a test put a disabled or capture device in a role and see the enumerator turn it
  // down.
  ASSERT_TRUE(winsim::SetDefault(eConsole, u"render"));
  ASSERT_TRUE(winsim::SetDefault(eMultimedia, u"off"));
  ASSERT_TRUE(winsim::SetDefault(eCommunications, u"mic"));
  ASSERT_FALSE(winsim::SetDefault(eConsole, u"nonexistent"));

  ComScope com;
  Ref<IMMDeviceEnumerator> enumerator;
  NewEnumerator(enumerator);
  struct Case {
    EDataFlow flow;
    ERole role;
    HRESULT hr;
    std::u16string id;
  };
  const Case cases[] = {
      {eRender, eConsole, S_OK, u"render"},
      {eRender, eMultimedia, kNotFound, u""},      // not active
      {eRender, eCommunications, kNotFound, u""},  // a capture device
      {eCapture, eCommunications, S_OK, u"mic"},
      {eAll, eConsole, E_INVALIDARG, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flow " << c.flow << " role " << c.role);
    Ref<IMMDevice> device;
    EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(c.flow, c.role, device.Out()), c.hr);
    // No device reads as an empty id, so the failing rows also check that nothing was handed out.
    EXPECT_EQ(device ? Id(device.get()) : u"", c.id);
  }

  // Removing a device empties the role it held instead of passing it to another device, and the
  // enumerator then reports "not found".
  ASSERT_TRUE(winsim::RemoveDevice(u"render"));
  EXPECT_EQ(winsim::Default(eConsole), u"");
  Ref<IMMDevice> device;
  EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Out()), kNotFound);
  EXPECT_EQ(enumerator->GetDevice(u"render", device.Out()), kNotFound);
  EXPECT_FALSE(device);
  EXPECT_EQ(enumerator->GetDevice(u"off", device.Out()), S_OK);  // any state
  EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, nullptr), E_POINTER);
}

TEST_F(WinsimAudio, EndpointVolumeFollowsWindowsRules) {
  ComScope com;
  Ref<IMMDeviceEnumerator> enumerator;
  NewEnumerator(enumerator);
  Ref<IMMDevice> device;
  ASSERT_EQ(enumerator->GetDevice(winsim::kSpeakersId, device.Out()), S_OK);
  void* wrong = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(device->Activate(kIidEnumerator, CLSCTX_ALL, nullptr, &wrong), E_NOINTERFACE);
  EXPECT_EQ(wrong, nullptr);
  Ref<IAudioEndpointVolume> volume;
  ASSERT_EQ(device->Activate(kIidEndpointVolume, CLSCTX_ALL, nullptr, volume.OutVoid()), S_OK);

  struct Case {
    float level;
    HRESULT hr;
  };
  // The last accepted row is 0.3, so all four refused rows must read back 0.3. NaN has its own row
  // because every ordered comparison with it is false: a check of the form "below 0 or above 1"
  // would let it through.
  const Case cases[] = {
      {0.0f, S_OK},
      {1.0f, S_OK},
      {0.3f, S_OK},
      {-0.01f, E_INVALIDARG},
      {1.01f, E_INVALIDARG},
      {std::numeric_limits<float>::quiet_NaN(), E_INVALIDARG},
      {std::numeric_limits<float>::infinity(), E_INVALIDARG},
  };
  float kept = 0.3f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(volume->SetMasterVolumeLevelScalar(c.level, nullptr), c.hr);
    if (c.hr == S_OK) kept = c.level;
    float level = -1;
    EXPECT_EQ(volume->GetMasterVolumeLevelScalar(&level), S_OK);
    // Compared exactly, since the level must come back as the very float that was set.
    EXPECT_EQ(level, kept);
  }

  // Starts as TRUE so that reading FALSE proves the call wrote it.
  BOOL muted = TRUE;
  EXPECT_EQ(volume->GetMute(&muted), S_OK);
  EXPECT_EQ(muted, FALSE);
  EXPECT_EQ(volume->SetMute(TRUE, nullptr), S_OK);
  // S_FALSE is still a success, so callers have to test with SUCCEEDED and not compare with S_OK.
  EXPECT_EQ(volume->SetMute(TRUE, nullptr), S_FALSE);  // already so
  EXPECT_TRUE(winsim::GetDevice(winsim::kSpeakersId)->muted);
  EXPECT_EQ(volume->SetMute(FALSE, nullptr), S_OK);
  EXPECT_EQ(volume->VolumeStepUp(nullptr), E_NOTIMPL);

  // Both objects were obtained while the device existed. They stay valid to call after its
  // removal, but reading, writing and activating all answer with "invalidated".
  ASSERT_TRUE(winsim::RemoveDevice(winsim::kSpeakersId));
  float level = 0;
  EXPECT_EQ(volume->GetMasterVolumeLevelScalar(&level), kInvalidated);
  EXPECT_EQ(volume->SetMute(TRUE, nullptr), kInvalidated);
  EXPECT_EQ(device->Activate(kIidEndpointVolume, CLSCTX_ALL, nullptr, &wrong), kInvalidated);
}

TEST_F(WinsimAudio, FriendlyNameByNameKind) {
  ComScope com;
  Ref<IMMDeviceEnumerator> enumerator;
  NewEnumerator(enumerator);
  struct Case {
    winsim::NameKind kind;
    VARTYPE vt;
  };
  const Case cases[] = {
      {winsim::NameKind::Text, VT_LPWSTR},
      {winsim::NameKind::Empty, VT_EMPTY},
      {winsim::NameKind::NotText, VT_UI4},
  };
  int64_t blocks = winsim::LiveAllocations();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // The enumerator made before the loop survives this. It looks devices up at the time of each
    // call, so it finds the "x" added afresh in every round.
    winsim::Reset();
    winsim::Device d = MakeDevice(u"x");
    // One letter lies outside ASCII, so a name narrowed on the way would not compare equal. The
    // escape keeps the test independent of the encoding of the source.
    d.name = u"Kopfh\u00f6rer";
    d.nameKind = c.kind;
    ASSERT_TRUE(winsim::AddDevice(d));
    Ref<IMMDevice> device;
    ASSERT_EQ(enumerator->GetDevice(u"x", device.Out()), S_OK);
    Ref<IPropertyStore> store;
    ASSERT_EQ(device->OpenPropertyStore(STGM_READ, store.Out()), S_OK);

    PROPVARIANT value{};
    ASSERT_EQ(store->GetValue(kFriendlyName, &value), S_OK);
    EXPECT_EQ(value.vt, c.vt);
    if (c.vt == VT_LPWSTR) {
      EXPECT_EQ(std::u16string(value.pwszVal), d.name);
      // The text is a separate block owned by the caller. PropVariantClear below frees it, which
      // brings the count back to the baseline.
      EXPECT_EQ(winsim::LiveAllocations(), blocks + 1);
    }
    if (c.vt == VT_UI4) {
      // The number shares its storage with pwszVal in the PROPVARIANT union, so a reader has to
      // check vt before treating the value as text.
      EXPECT_EQ(value.ulVal, 0x41414141u);
    }
    EXPECT_EQ(PropVariantClear(&value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);
    EXPECT_EQ(winsim::LiveAllocations(), blocks);

    PROPERTYKEY other = kFriendlyName;
    // A property the device does not have is no error: the call succeeds and gives VT_EMPTY.
    // Setting vt to something else first shows that the call really overwrites it.
    other.pid = 2;
    value.vt = VT_UI4;
    ASSERT_EQ(store->GetValue(other, &value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);
  }
}

// ---- Policy config -------------------------------------------------------------------------

TEST_F(WinsimPolicyConfig, SwitchesOneRoleToAnActiveRenderDevice) {
  winsim::AddDevice(MakeDevice(u"headset"));
  winsim::AddDevice(MakeDevice(u"off", eRender, DEVICE_STATE_DISABLED));
  winsim::AddDevice(MakeDevice(u"mic", eCapture));
  ComScope com;
  Ref<IPolicyConfig> policy;
  ASSERT_EQ(
      CoCreateInstance(kClsidPolicyConfig, nullptr, CLSCTX_ALL, kIidPolicyConfig, policy.OutVoid()),
      S_OK);
  EXPECT_EQ(winsim::LiveObjects("IPolicyConfig"), 1);

  // Only the named role moves; the other two must still point at the speakers, which Reset left in
  // the list.
  EXPECT_EQ(policy->SetDefaultEndpoint(u"headset", eMultimedia), S_OK);
  EXPECT_EQ(winsim::Default(eMultimedia), u"headset");
  EXPECT_EQ(winsim::Default(eConsole), winsim::kSpeakersId);
  EXPECT_EQ(winsim::Default(eCommunications), winsim::kSpeakersId);

  // In order: disabled, a capture device, an id that merely begins with an existing one, and an
  // unknown id. The third fails any lookup that compares only a prefix. Each refusal must leave
  // the console role as it was.
  const std::u16string refused[] = {u"off", u"mic", u"headset-and-more", u"nonexistent"};
  for (const auto& id : refused) {
    EXPECT_EQ(policy->SetDefaultEndpoint(id.c_str(), eConsole), E_INVALIDARG);
    EXPECT_EQ(winsim::LastPolicyConfigId(), id);  // recorded whole even when refused
    EXPECT_EQ(winsim::Default(eConsole), winsim::kSpeakersId);
  }
  EXPECT_EQ(policy->SetDefaultEndpoint(nullptr, eConsole), E_POINTER);
  EXPECT_EQ(policy->Unused1(), E_NOTIMPL);
  // One accepted call, four refused ones and the one with null: all are counted, whatever they
  // return.
  EXPECT_EQ(winsim::CallCount("IPolicyConfig::SetDefaultEndpoint"), 6u);
}

// ---- Threads, queues, hotkeys --------------------------------------------------------------

TEST_F(WinsimThreads, IdsAreDistinctAndEndedThreadsLoseTheirQueue) {
  DWORD main = GetCurrentThreadId();
  EXPECT_GE(main, 1000u);
  EXPECT_EQ(GetCurrentThreadId(), main);
  int live = winsim::LiveThreads();
  int known = winsim::KnownThreads();
  DWORD ended = OnThread([&] {
    EXPECT_EQ(winsim::LiveThreads(), live + 1);
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    // Leaves a message in the queue at thread exit, so the checks below cover a queue that was not
    // empty.
    EXPECT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0));  // left pending
  });
  DWORD next = OnThread();
  EXPECT_NE(ended, main);
  EXPECT_NE(next, ended);
  EXPECT_NE(next, main);
  EXPECT_FALSE(winsim::ThreadAlive(ended));
  EXPECT_FALSE(winsim::HasQueue(ended));
  EXPECT_EQ(winsim::LiveThreads(), live);
  // Neither thread touched COM, and once they have ended the number of known threads is back where
  // it began.
  EXPECT_EQ(winsim::KnownThreads(), known);
  EXPECT_FALSE(PostThreadMessageA(ended, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

TEST_F(WinsimThreads, MessagesToAThreadWithoutQueueAreLost) {
  std::promise<DWORD> started;
  // These promises force one order: the first post finds no queue, then the peek makes one, then
  // the second post succeeds. Without them the peek could come before the first post and the
  // message would arrive.
  std::promise<void> lostOne, queued, posted;
  // A start value that differs from GetMessageA's 0, TRUE and -1, so the check for 0 proves that
  // the call returned. It is read only after join.
  BOOL quit = -2;
  std::thread t([&] {
    started.set_value(GetCurrentThreadId());  // no message-queue call yet
    lostOne.get_future().wait();
    MSG m;
    EXPECT_EQ(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE), FALSE);  // the lost one is not here
    queued.set_value();
    posted.get_future().wait();
    quit = GetMessageA(&m, nullptr, 0, 0);
  });
  DWORD tid = started.get_future().get();
  EXPECT_FALSE(winsim::HasQueue(tid));
  EXPECT_FALSE(PostThreadMessageA(tid, WM_QUIT, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
  lostOne.set_value();
  queued.get_future().wait();
  EXPECT_TRUE(winsim::HasQueue(tid));
  EXPECT_TRUE(PostThreadMessageA(tid, WM_QUIT, 0, 0));
  posted.set_value();
  t.join();
  EXPECT_EQ(quit, 0);
  EXPECT_FALSE(PostThreadMessageA(999999, WM_USER, 0, 0));
  EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(WinsimThreads, PeekAndFilteredGetTakeTheRightMessages) {
  // Each GetMessageA follows a peek that saw its message, so a wrong answer fails, not blocks.
  OnThread([] {
    DWORD me = GetCurrentThreadId();
    MSG m{};
    EXPECT_EQ(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE), FALSE);
    PostThreadMessageA(me, WM_USER + 1, 1, 0);
    PostThreadMessageA(me, WM_USER + 2, 2, 0);
    PostThreadMessageA(me, WM_QUIT, 3, 0);
    // PM_NOREMOVE leaves the message in place, so both rounds see the same first one.
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
      ASSERT_EQ(m.wParam, 1u);
    }
    // The filter range holds a single message number, so the second message is found and taken
    // past the first, which stays queued.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
    ASSERT_EQ(m.wParam, 2u);
    ASSERT_EQ(GetMessageA(&m, nullptr, WM_USER + 2, WM_USER + 2), TRUE);
    EXPECT_EQ(m.wParam, 2u);
    // WM_QUIT gets through any filter.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 5, WM_USER + 9, PM_NOREMOVE));
    ASSERT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    // The return value is 0 because the message is WM_QUIT, and its wParam, 3, still arrives as
    // the exit code.
    ASSERT_EQ(GetMessageA(&m, nullptr, WM_USER + 5, WM_USER + 9), 0);
    EXPECT_EQ(m.wParam, 3u);
    // The first message was passed over by both filtered reads and is still there.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE), FALSE);
  });
}

TEST_F(WinsimThreads, HotKeysAreExclusiveAndFreedAtThreadExit) {
  BOOL registered = FALSE;
  // Held by pointer so that the test can end the thread midway. The variable registered is ready
  // to read as soon as the constructor returns, because it waits for setup.
  auto pump = std::make_unique<Pump>([&] {
    registered = RegisterHotKey(nullptr, 1, MOD_NOREPEAT, VK_VOLUME_UP);
    EXPECT_FALSE(RegisterHotKey(nullptr, 2, 0, VK_VOLUME_UP));  // the same thread again
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
  });
  ASSERT_TRUE(registered);
  EXPECT_EQ(winsim::HotKeyHolder(VK_VOLUME_UP), pump->id());
  // A combination held by a thread cannot be taken by another program either.
  EXPECT_FALSE(winsim::HoldHotKeyExternally(VK_VOLUME_UP, true));
  ASSERT_TRUE(winsim::HoldHotKeyExternally(VK_VOLUME_DOWN, true));
  EXPECT_EQ(winsim::HotKeyHolder(VK_VOLUME_DOWN), winsim::kExternalHolder);

  OnThread([] {
    struct Case {
      UINT mods;
      UINT vk;
      BOOL ok;
    };
    // The key is the modifiers without MOD_NOREPEAT, together with the virtual key. Rows one and
    // two are therefore the same taken combination, while adding Control makes a different, free
    // one. Id 5 is used throughout, as a refused registration does not use it up.
    const Case cases[] = {
        {0, VK_VOLUME_UP, FALSE},             // another thread holds it
        {MOD_NOREPEAT, VK_VOLUME_UP, FALSE},  // MOD_NOREPEAT is not part of the key
        {0, VK_VOLUME_DOWN, FALSE},           // another program holds it
        {0x0002 /* MOD_CONTROL */, VK_VOLUME_UP, TRUE},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.mods << "+" << c.vk);
      EXPECT_EQ(RegisterHotKey(nullptr, 5, c.mods, c.vk), c.ok);
      if (!c.ok) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
      }
    }
    // Only the last row registered id 5, so it can be removed once and not a second time.
    EXPECT_TRUE(UnregisterHotKey(nullptr, 5));
    EXPECT_FALSE(UnregisterHotKey(nullptr, 5));
  });
  EXPECT_EQ(winsim::HotKeyHolder(VK_VOLUME_UP, 0x0002), 0u);

  pump.reset();  // the holder ends without unregistering
  EXPECT_EQ(winsim::HotKeyHolder(VK_VOLUME_UP), 0u);
  OnThread([] { EXPECT_TRUE(RegisterHotKey(nullptr, 1, 0, VK_VOLUME_UP)); });
  EXPECT_TRUE(winsim::HoldHotKeyExternally(VK_VOLUME_DOWN, false));
  OnThread([] { EXPECT_TRUE(RegisterHotKey(nullptr, 1, 0, VK_VOLUME_DOWN)); });
}

TEST_F(WinsimThreads, PressKeyPostsToTheHolderAndWaitIdleSeesItDone) {
  Pump pump([] { ASSERT_TRUE(RegisterHotKey(nullptr, 7, MOD_NOREPEAT, VK_VOLUME_MUTE)); });
  ASSERT_TRUE(winsim::WaitIdle(pump.id()));
  EXPECT_TRUE(winsim::PressKey(VK_VOLUME_MUTE));
  EXPECT_TRUE(winsim::PressKey(VK_VOLUME_MUTE));
  // The second argument marks the press as an auto-repeat. The key was registered with
  // MOD_NOREPEAT, so no message is posted, and the list below holds two and not three.
  EXPECT_FALSE(winsim::PressKey(VK_VOLUME_MUTE, true));  // MOD_NOREPEAT
  EXPECT_FALSE(winsim::PressKey(VK_VOLUME_DOWN));        // nobody holds it
  ASSERT_TRUE(winsim::WaitIdle(pump.id()));              // both taken
  DWORD id = pump.id();
  const std::vector<MSG>& got = pump.Quit();
  ASSERT_EQ(got.size(), 2u);
  for (const MSG& m : got) {
    EXPECT_EQ(m.message, static_cast<UINT>(WM_HOTKEY));
    EXPECT_EQ(m.wParam, 7u);
    // The high word of lParam is the virtual key and the low word the modifiers. The low word is 0
    // here, so MOD_NOREPEAT is not reported as a modifier.
    EXPECT_EQ(m.lParam, static_cast<LPARAM>(VK_VOLUME_MUTE) << 16);
  }
  EXPECT_FALSE(winsim::PressKey(VK_VOLUME_MUTE));  // released at thread exit
  EXPECT_TRUE(winsim::WaitIdle(id));               // ended
  EXPECT_TRUE(winsim::WaitIdle(424242));           // never existed
}

TEST_F(WinsimThreads, WaitIdleIsFalseWhileTheThreadIsNotInGetMessage) {
  std::promise<DWORD> started;
  std::promise<void> release;
  std::thread t([&] {
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    started.set_value(GetCurrentThreadId());
    release.get_future().wait();
    GetMessageA(&m, nullptr, 0, 0);
  });
  DWORD tid = started.get_future().get();
  // It is parked on the future, so this cannot come true: only the short timeout ends it.
  EXPECT_FALSE(winsim::WaitIdle(tid, 20));
  release.set_value();
  // Once released, the thread goes on into GetMessageA with an empty queue, and that is the state
  // WaitIdle waits for.
  EXPECT_TRUE(winsim::WaitIdle(tid));
  EXPECT_TRUE(PostThreadMessageA(tid, WM_QUIT, 0, 0));
  t.join();
}

// ---- Clock ---------------------------------------------------------------------------------

TEST_F(WinsimClock, ManualClockDrivesThePerformanceCounter) {
  LARGE_INTEGER v{};
  ASSERT_TRUE(QueryPerformanceFrequency(&v));
  // Ten million ticks a second makes one tick 100 nanoseconds, the factor behind the numbers
  // below.
  EXPECT_EQ(v.QuadPart, 10000000);

  // The manual clock is in nanoseconds: 5000 is 50 ticks. Advancing by 1000000000, one second,
  // adds 10000000 ticks and gives 10000050.
  winsim::UseManualClock(5000);
  ASSERT_TRUE(QueryPerformanceCounter(&v));
  EXPECT_EQ(v.QuadPart, 50);
  winsim::AdvanceClock(1000000000);
  QueryPerformanceCounter(&v);
  EXPECT_EQ(v.QuadPart, 10000050);
  EXPECT_EQ(winsim::ClockNow(), 1000005000);
  // Setting the clock may move it backwards, and part ticks are dropped: 199 / 100 gives 1.
  winsim::SetClock(199);
  QueryPerformanceCounter(&v);
  EXPECT_EQ(v.QuadPart, 1);

  winsim::Reset();  // back to the real clock, which only moves forward
  QueryPerformanceCounter(&v);
  LARGE_INTEGER later{};
  QueryPerformanceCounter(&later);
  EXPECT_GE(later.QuadPart, v.QuadPart);
  // The last manual reading was 1, so a larger value shows that the manual time is no longer used.
  EXPECT_GT(v.QuadPart, 1);
}

TEST_F(WinsimTest, ResetRestoresTheStartState) {
  ComScope com;
  winsim::ClearDevices();
  winsim::AddDevice(MakeDevice(u"x"));
  winsim::SetDefault(eConsole, u"x");
  winsim::SetPolicyConfigAvailable(false);
  // Armed after the ComScope above has made its call, so it is still waiting when Reset runs. If
  // it survived, the CoInitializeEx on the new thread below would fail.
  winsim::FailCall("CoInitializeEx", 1, E_FAIL);
  winsim::HoldHotKeyExternally(VK_VOLUME_UP, true);
  winsim::UseManualClock(7);
  DWORD me = GetCurrentThreadId();
  int depth = winsim::ComInitDepth(me);

  winsim::Reset();
  auto devices = winsim::Devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].id, winsim::kSpeakersId);
  EXPECT_EQ(devices[0].name, u"Speakers");
  EXPECT_EQ(devices[0].level, 1.0f);
  EXPECT_FALSE(devices[0].muted);
  for (ERole role : {eConsole, eMultimedia, eCommunications}) {
    EXPECT_EQ(winsim::Default(role), winsim::kSpeakersId);
  }
  // The ComScope at the top did call it, so 0 shows that the counters were cleared as well.
  EXPECT_EQ(winsim::CallCount("CoInitializeEx"), 0u);
  EXPECT_EQ(winsim::HotKeyHolder(VK_VOLUME_UP), 0u);
  EXPECT_NE(winsim::ClockNow(), 7);
  // Clearing the depth would leave the ComScope above to call CoUninitialize once too often at the
  // end of the test.
  EXPECT_EQ(winsim::ComInitDepth(me), depth);  // per-thread COM is left alone
  OnThread([] {
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);  // fault gone
    void* out = nullptr;
    EXPECT_EQ(CoCreateInstance(kClsidPolicyConfig, nullptr, CLSCTX_ALL, kIidPolicyConfig, &out),
              S_OK);
    static_cast<IUnknown*>(out)->Release();
    CoUninitialize();
  });
}

}  // namespace
