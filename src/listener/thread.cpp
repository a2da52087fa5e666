#include "endpoint/endpoint.h"
#include "listener/context.h"

#include <cmath>
#include <optional>

namespace {

constexpr int kVolumeUp = 1;
constexpr int kVolumeDown = 2;
constexpr int kVolumeMute = 3;

struct HotKey {
  int id;
  UINT vk;
  const char* failure;
};

constexpr HotKey kHotKeys[] = {
    {kVolumeUp, VK_VOLUME_UP, "RegisterHotKey VK_VOLUME_UP failed"},
    {kVolumeDown, VK_VOLUME_DOWN, "RegisterHotKey VK_VOLUME_DOWN failed"},
    {kVolumeMute, VK_VOLUME_MUTE, "RegisterHotKey VK_VOLUME_MUTE failed"},
};

constexpr int64_t kDebounceNs = 10'000'000;

// Without modifiers, and without MOD_NOREPEAT: a held key repeats.
const char* RegisterVolumeKeys() {
  for (const HotKey& key : kHotKeys) {
    if (!RegisterHotKey(nullptr, key.id, 0, key.vk)) return key.failure;
  }
  return nullptr;
}

// The steady clock in nanoseconds.
int64_t NowNs() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER count;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&count);
  const int64_t perSecond = frequency.QuadPart;
  const int64_t ticks = count.QuadPart;
  // Split so that the product cannot overflow.
  return ticks / perSecond * 1'000'000'000 + ticks % perSecond * 1'000'000'000 / perSecond;
}

// Single-precision percent, halves away from zero.
int32_t Percent(float level) {
  const float percent = level * 100.0f;
  return static_cast<int32_t>(std::lround(percent));
}

// The event value of one accepted hotkey message, or none for an id without an action.
std::optional<int32_t> HandleHotKey(WPARAM id) {
  if (!DefaultEndpointExists()) return 0;
  switch (id) {
    case kVolumeUp: {
      const float raised = GetVolumeScalar() + volumeStep.load(std::memory_order_relaxed);
      const float level = raised > 1.0f ? 1.0f : raised;
      SetVolumeScalar(level);
      return Percent(level);
    }
    case kVolumeDown: {
      float level = GetVolumeScalar() - volumeStep.load(std::memory_order_relaxed);
      if (static_cast<double>(level) < 0.01) level = 0.0f;
      SetVolumeScalar(level);
      return Percent(level);
    }
    case kVolumeMute: {
      const bool wasMuted = IsMuted();
      SetMuteState(!wasMuted);
      if (!wasMuted) return -1;
      return Percent(GetVolumeScalar());
    }
    default: return std::nullopt;
  }
}

// A Node-API failure around the call (not the callback's own exception) is reported the same
// way; when even that cannot be done, the environment is going away and nobody is left.
void RaiseUncaught(Napi::Env env, const Napi::Error& error) {
  try {
    napi_fatal_exception(env, error.Value());
  } catch (const Napi::Error&) {
  }
}

void QueueEvent(Napi::ThreadSafeFunction& tsfn, int32_t value) {
  // The queue is unlimited, so this never waits. An event that cannot be queued is dropped.
  tsfn.BlockingCall([value](Napi::Env env, Napi::Function callback) {
    try {
      DeliverVolumeEvent(env, callback, value);
    } catch (const Napi::Error& error) {
      RaiseUncaught(env, error);
    }
  });
}

// The moment the keys were registered counts as the first accepted press.
void RunMessageLoop(Napi::ThreadSafeFunction& tsfn, int64_t lastAccepted) {
  MSG msg;
  for (;;) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    // 0 is WM_QUIT; -1 (invalid arguments, which these are not) ends the listener too
    // rather than the host process.
    if (got == 0 || got == -1) return;
    if (msg.message != WM_HOTKEY) continue;
    const int64_t now = NowNs();
    if (now - lastAccepted < kDebounceNs) continue;
    lastAccepted = now;
    const std::optional<int32_t> value = HandleHotKey(msg.wParam);
    if (value) QueueEvent(tsfn, *value);
  }
}

}  // namespace

void ThreadEntry(ListenerContext* context) {
  // The queue first, so that a quit message posted once the start has returned is not lost.
  MSG msg;
  PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  const char* failure = RegisterVolumeKeys();
  const int64_t registeredAt = NowNs();
  context->threadId = GetCurrentThreadId();
  context->started.set_value(failure);
  // A start that fails releases the thread-safe function itself.
  if (failure != nullptr) return;

  RunMessageLoop(context->tsfn, registeredAt);
  context->loopEnded.store(true);
  // The last use of the record: after it the finaliser may run and free it.
  context->tsfn.Release();
}

void DeliverVolumeEvent(Napi::Env env, Napi::Function callback, int32_t value) {
  const napi_value argument = Napi::Number::New(env, value);
  napi_value result;
  if (napi_call_function(env, env.Undefined(), callback, 1, &argument, &result) == napi_ok) return;
  // The callback threw, or the environment is going away (a worker terminated while the
  // callback ran). The exception is taken as it is, not through Napi::Error: that wraps a
  // thrown non-object by running JavaScript, and ends the process when none can run.
  bool pending = false;
  napi_value exception;
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending &&
      napi_get_and_clear_last_exception(env, &exception) == napi_ok) {
    // Raised as an uncaught exception, as any other asynchronous callback's would be: the
    // host itself would only warn about one left pending by a thread-safe call.
    napi_fatal_exception(env, exception);
  }
}
