// The endpoint layer over the simulated Core Audio.
#include <gtest/gtest.h>
#include <winsim/sim.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "endpoint/endpoint.h"

namespace {

// Held as strings so that EXPECT_EQ compares the text and not pointers.
const std::u16string kSpeakers = winsim::kSpeakersId;
const std::u16string kHeadphones = u"{0.0.0.00000000}.{headphones}";

// Every test starts from the simulation's start state and must leave no object, allocation
// or COM initialisation behind, nor touch an object without COM.
class EndpointTest : public ::testing::Test {
 protected:
  // Reset comes first so that the values taken after it describe the start state. They are
  // baselines for TearDown, which therefore checks what a test changed and does not need the
  // counts to begin at zero.
  void SetUp() override {
    winsim::Reset();
    thread_ = GetCurrentThreadId();
    objects_ = winsim::LiveObjects();
    allocations_ = winsim::LiveAllocations();
    depth_ = winsim::ComInitDepth(thread_);
    withoutCom_ = winsim::UseWithoutComCount();
    unbalanced_ = winsim::UnbalancedUninitCount();
  }

  // Runs after the test body's locals are gone, so a ComScope or an owner declared in the test has
  // already released what it held. Whatever is still live beyond the baseline is a leak.
  void TearDown() override {
    EXPECT_EQ(winsim::LiveObjects(), objects_);
    EXPECT_EQ(winsim::LiveAllocations(), allocations_);
    EXPECT_EQ(winsim::ComInitDepth(thread_), depth_);
    EXPECT_EQ(winsim::UseWithoutComCount(), withoutCom_);
    EXPECT_EQ(winsim::UnbalancedUninitCount(), unbalanced_);
    // Expected to be zero outright, with no baseline from SetUp.
    EXPECT_EQ(winsim::OutlivedApartmentCount(), 0u);
  }

  // Adds a second device without making it the default. Its level, 0.25, differs from the
  // speakers' 1.0, so a reading tells which endpoint was used. A failing ASSERT leaves this helper
  // but not the calling test.
  static void AddHeadphones() {
    winsim::Device headphones;
    headphones.id = kHeadphones;
    headphones.name = u"Headphones";
    headphones.level = 0.25f;
    ASSERT_TRUE(winsim::AddDevice(headphones));
  }

  // Reads the simulation directly, past the endpoint layer, so the layer's setters are not checked
  // by its own getters. The speakers must exist, as the result is not tested before use.
  static float Level() { return winsim::GetDevice(kSpeakers)->level; }
  static bool Muted() { return winsim::GetDevice(kSpeakers)->muted; }
  static uint64_t Calls(const char* op) { return winsim::CallCount(op); }

  DWORD thread_ = 0;
  int64_t objects_ = 0;
  int64_t allocations_ = 0;
  int depth_ = 0;
  uint64_t withoutCom_ = 0;
  uint64_t unbalanced_ = 0;
};

TEST_F(EndpointTest, VolumeStepStartsAtOnePercentInSinglePrecision) {
  EXPECT_EQ(volumeStep.load(), 1.0f / 100.0f);
  // The exact value of the float nearest to 0.01. A step held as a double 0.01 would not match.
  EXPECT_EQ(static_cast<double>(volumeStep.load()), 0.00999999977648258209228515625);
}

TEST_F(EndpointTest, ReadsAndSetsTheDefaultEndpoint) {
  winsim::SetLevel(kSpeakers, 0.5f);
  EXPECT_EQ(GetVolumeScalar(), 0.5f);
  EXPECT_FALSE(IsMuted());
  // SetMuteState returns the state asked for, so true here and false for the unmute below.
  EXPECT_TRUE(SetMuteState(true));
  EXPECT_TRUE(Muted());
  EXPECT_TRUE(IsMuted());
  EXPECT_FALSE(SetMuteState(false));
  EXPECT_FALSE(Muted());
  SetVolumeScalar(0.75f);
  EXPECT_EQ(Level(), 0.75f);
}

// Exactly 0.0 mutes without reading the mute state; every other level unmutes a muted
// endpoint and makes no mute call on one that is not muted.
TEST_F(EndpointTest, MuteRuleOfTheVolumeSetter) {
  struct Case {
    float level;
    bool mutedBefore;
    bool mutedAfter;
    uint64_t muteReads;
    uint64_t muteSets;
  };
  // NaN is not equal to 0.0, so the setter has to treat it as any other level and unmute.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The row {0.001f, true, false, 1, 1} starts muted and ends unmuted after one read and one set.
  // The same level on an unmuted endpoint needs the read but no set. -0.0f equals 0.0f, so it
  // mutes as well, without a read.
  const Case cases[] = {
      {0.0f, false, true, 0, 1},   {-0.0f, false, true, 0, 1},   {0.0f, true, true, 0, 1},
      {0.001f, true, false, 1, 1}, {0.001f, false, false, 1, 0}, {nan, true, false, 1, 1},
      {nan, false, false, 1, 0},   {1.0f, true, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " muted " << c.mutedBefore);
    winsim::SetLevel(kSpeakers, 0.5f);
    winsim::SetMuted(kSpeakers, c.mutedBefore);
    // Taken after the simulation's setters above, so the differences below cover the single
    // SetVolumeScalar call.
    const uint64_t reads = Calls("IAudioEndpointVolume::GetMute");
    const uint64_t sets = Calls("IAudioEndpointVolume::SetMute");
    const uint64_t levels = Calls("IAudioEndpointVolume::SetMasterVolumeLevelScalar");
    SetVolumeScalar(c.level);
    EXPECT_EQ(Muted(), c.mutedAfter);
    EXPECT_EQ(Calls("IAudioEndpointVolume::GetMute") - reads, c.muteReads);
    EXPECT_EQ(Calls("IAudioEndpointVolume::SetMute") - sets, c.muteSets);
    EXPECT_EQ(Calls("IAudioEndpointVolume::SetMasterVolumeLevelScalar") - levels, 1u);
    // NaN compares unequal even to itself, so the level cannot be checked with EXPECT_EQ.
    if (!std::isnan(c.level)) {
      EXPECT_EQ(Level(), c.level);
      // The level comes first, or the old one would be heard for a moment.
      if (c.mutedBefore && !c.mutedAfter) {
        // Had the unmute come first, this would hold the 0.5 set at the top of the loop.
        EXPECT_EQ(winsim::GetDevice(kSpeakers)->levelAtUnmute, c.level);
      }
    }
  }
}

TEST_F(EndpointTest, WithoutADefaultEndpointReadsGiveNothingAndSettersChangeNothing) {
  winsim::SetLevel(kSpeakers, 0.5f);
  for (ERole role : {eConsole, eMultimedia, eCommunications}) winsim::SetDefault(role, u"");
  // Compared again at the end to show that no device was activated by the calls in between.
  const uint64_t activations = Calls("IMMDevice::Activate");

  EXPECT_FALSE(IsMuted());
  EXPECT_EQ(GetVolumeScalar(), 0.0f);
  EXPECT_TRUE(SetMuteState(true));
  // 0.0 would both change the level and mute, so the 0.5 and the unmuted state checked at the end
  // rule out either effect.
  SetVolumeScalar(0.0f);
  EXPECT_FALSE(DefaultEndpointExists());
  {
    // These helpers are called directly, so the test brings COM up itself. The enumerator is
    // declared later and is thus destroyed first, while COM is still initialised.
    ComScope com;
    EXPECT_FALSE(GetEndpointVolume());
    const auto enumerator = CreateDeviceEnumerator();
    EXPECT_TRUE(enumerator);
    EXPECT_EQ(GetDefaultDeviceId(enumerator.Get()).Get(), nullptr);
  }
  EXPECT_EQ(Calls("IMMDevice::Activate"), activations);
  EXPECT_EQ(Level(), 0.5f);
  EXPECT_FALSE(Muted());
}

// Each failure point of the opening gives no endpoint, and each opened object is released.
TEST_F(EndpointTest, FailedOpeningGivesNoEndpoint) {
  const char* const failures[] = {"CoCreateInstance:MMDeviceEnumerator",
                                  "IMMDeviceEnumerator::GetDefaultAudioEndpoint",
                                  "IMMDevice::Activate"};
  for (const char* op : failures) {
    SCOPED_TRACE(op);
    // Muted beforehand, so false from IsMuted can only come from the failed opening, and a setter
    // that got through would show as an unmute.
    winsim::SetMuted(kSpeakers, true);
    winsim::FailCall(op, 1, E_FAIL);
    EXPECT_FALSE(IsMuted());
    // The first fault was spent by IsMuted, so the setter needs its own.
    winsim::FailCall(op, 1, E_FAIL);
    SetVolumeScalar(0.3f);
    EXPECT_EQ(Level(), 1.0f);
    EXPECT_TRUE(Muted());
  }
  // A success code other than S_OK from the default-endpoint lookup counts as no endpoint too.
  winsim::FailCall("IMMDeviceEnumerator::GetDefaultAudioEndpoint", 1, S_FALSE, true);
  // The endpoint's level is 1.0 at this point, so 0.0 shows that it was not read.
  EXPECT_EQ(GetVolumeScalar(), 0.0f);
}

TEST_F(EndpointTest, FailedReadsGiveNotMutedAndZero) {
  winsim::SetMuted(kSpeakers, true);
  winsim::SetLevel(kSpeakers, 0.8f);
  winsim::FailCall("IAudioEndpointVolume::GetMute", 1, E_FAIL);
  EXPECT_FALSE(IsMuted());
  winsim::FailCall("IAudioEndpointVolume::GetMasterVolumeLevelScalar", 1, E_FAIL);
  EXPECT_EQ(GetVolumeScalar(), 0.0f);
  winsim::FailCall("IAudioEndpointVolume::SetMute", 1, E_FAIL);
  // The result echoes the request and not the endpoint: false comes back although the device stays
  // muted. A caller that must know the real state has to ask IsMuted.
  EXPECT_FALSE(SetMuteState(false));
  EXPECT_TRUE(Muted());
}

TEST_F(EndpointTest, EachOperationSeesTheDefaultOfTheMoment) {
  AddHeadphones();
  EXPECT_EQ(GetVolumeScalar(), 1.0f);
  winsim::SetDefault(eConsole, kHeadphones);
  // The changed answer shows that no endpoint is kept between calls. Moving the console role alone
  // is enough, so that is the role the layer follows.
  EXPECT_EQ(GetVolumeScalar(), 0.25f);
  SetVolumeScalar(0.5f);
  EXPECT_EQ(winsim::GetDevice(kHeadphones)->level, 0.5f);
  EXPECT_EQ(Level(), 1.0f);
}

// COM stays initialised for as long as the endpoint is used, and only an initialisation
// that succeeded is undone.
TEST_F(EndpointTest, ComSpansEveryUseAndLeavesAnotherApartmentAlone) {
  // A fresh thread starts without COM, so the depth and apartment checks do not depend on what the
  // test thread has done.
  std::thread([] {
    const DWORD self = GetCurrentThreadId();
    const uint64_t withoutCom = winsim::UseWithoutComCount();
    EXPECT_EQ(GetVolumeScalar(), 1.0f);
    SetVolumeScalar(0.5f);
    EXPECT_EQ(winsim::ComInitDepth(self), 0);
    EXPECT_EQ(winsim::UseWithoutComCount(), withoutCom);

    // The second half runs inside an apartment the thread owns. If the layer undid an
    // initialisation that had failed, the depth checked below would fall to 0 and the closing
    // CoUninitialize would be one too many.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_TRUE(SetMuteState(true));
    EXPECT_TRUE(IsMuted());
    EXPECT_EQ(SetDefaultEndpointById(winsim::kSpeakersId), S_OK);
    EXPECT_EQ(winsim::ComInitDepth(self), 1);
    EXPECT_EQ(winsim::ComApartment(self), winsim::Apartment::MultiThreaded);
    CoUninitialize();
  }).join();
  // Read after join, when the thread has finished its own CoUninitialize.
  EXPECT_EQ(winsim::UnbalancedUninitCount(), unbalanced_);
}

TEST_F(EndpointTest, EachDeviceEnumeratorIsNewAndGoesWithItsOwner) {
  ComScope com;
  winsim::FailCall("CoCreateInstance:MMDeviceEnumerator", 1, REGDB_E_CLASSNOTREG);
  auto first = CreateDeviceEnumerator();
  EXPECT_FALSE(first);
  // A failed creation leaves an empty owner, and GetDefaultDeviceId has to answer its null pointer
  // with no text.
  EXPECT_EQ(GetDefaultDeviceId(first.Get()).Get(), nullptr);

  first = CreateDeviceEnumerator();
  auto second = CreateDeviceEnumerator();
  EXPECT_EQ(winsim::LiveObjects("IMMDeviceEnumerator"), 2);
  // Move assignment must release the enumerator that first held. If it merely overwrote the
  // pointer, the count would stay at 2.
  first = std::move(second);
  EXPECT_EQ(winsim::LiveObjects("IMMDeviceEnumerator"), 1);
  const auto last = std::move(first);
  EXPECT_NE(GetDefaultDeviceId(last.Get()).Get(), nullptr);
}

TEST_F(EndpointTest, DefaultDeviceIdFollowsTheConsoleDefault) {
  AddHeadphones();
  ComScope com;
  const auto enumerator = CreateDeviceEnumerator();
  CoTaskText id = GetDefaultDeviceId(enumerator.Get());
  EXPECT_EQ(std::u16string(id.Get()), kSpeakers);

  winsim::SetDefault(eConsole, kHeadphones);
  // Assigning over id has to free the earlier text; TearDown's allocation count would show it
  // otherwise. The move below must likewise leave one owner, or the text would be freed twice.
  id = GetDefaultDeviceId(enumerator.Get());
  const CoTaskText moved = std::move(id);
  EXPECT_EQ(std::u16string(moved.Get()), kHeadphones);

  winsim::FailCall("IMMDevice::GetId", 1, E_OUTOFMEMORY);
  EXPECT_EQ(GetDefaultDeviceId(enumerator.Get()).Get(), nullptr);
}

TEST_F(EndpointTest, DefaultEndpointSwitchPassesTheResultThrough) {
  AddHeadphones();
  EXPECT_EQ(SetDefaultEndpointById(kHeadphones.c_str()), S_OK);
  EXPECT_EQ(winsim::Default(eConsole), kHeadphones);
  // The switch moves the console role alone; the other two stay with the speakers.
  EXPECT_EQ(winsim::Default(eMultimedia), kSpeakers);
  EXPECT_EQ(winsim::Default(eCommunications), kSpeakers);
  EXPECT_EQ(winsim::LastPolicyConfigId(), kHeadphones);

  EXPECT_EQ(SetDefaultEndpointById(u"no such device"), E_INVALIDARG);
  // S_FALSE and 2 are success codes other than S_OK. They must come back unchanged, not folded
  // into S_OK or a general failure.
  for (HRESULT code : {S_FALSE, static_cast<HRESULT>(2), E_FAIL}) {
    winsim::FailCall("IPolicyConfig::SetDefaultEndpoint", 1, code, true);
    EXPECT_EQ(SetDefaultEndpointById(kSpeakers.c_str()), code);
  }

  winsim::SetPolicyConfigAvailable(false);
  // Unchanged afterwards, which shows that the error came from creating the object and that no
  // switch was tried.
  const uint64_t calls = Calls("IPolicyConfig::SetDefaultEndpoint");
  EXPECT_EQ(SetDefaultEndpointById(kSpeakers.c_str()), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(Calls("IPolicyConfig::SetDefaultEndpoint"), calls);
}

}  // namespace
