// Threads, message queues, hotkeys, last error and the performance counter, with Windows'
// rules: a thread gets a queue on its first message-queue call, messages posted to a thread
// without one are lost, and a hotkey has one holder in the whole session.
#include "internal.h"

namespace winsim::detail {
namespace {

using Lock = std::lock_guard<std::mutex>;

bool ThreadWindow(HWND window) {
  // Only thread messages exist here; -1 is Windows' "thread messages only".
  return window == nullptr || window == reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
}

// A filter of 0 to 0 lets everything through; otherwise both bounds are inclusive, so 0x100 to
// 0x108 accepts 0x108 and rejects 0x109.
bool Matches(const MSG& m, UINT filterMin, UINT filterMax) {
  if (m.message == WM_QUIT) return true;  // delivered whatever the filter, as on Windows
  if (filterMin == 0 && filterMax == 0) return true;
  return m.message >= filterMin && m.message <= filterMax;
}

// Scans from the front, so the oldest matching message wins and non-matching ones keep their
// place. The iterator is good only until the queue next changes, since a push_back on a deque
// invalidates it.
std::deque<MSG>::iterator FindMessage(ThreadState& t, UINT filterMin, UINT filterMax) {
  for (auto it = t.queue.begin(); it != t.queue.end(); ++it) {
    if (Matches(*it, filterMin, filterMax)) return it;
  }
  return t.queue.end();
}

// Sets the flag that PostThreadMessageA and PressKeyLocked test before they post. A thread that is
// no longer alive never gains a queue here.
void EnsureQueueLocked(ThreadState& me) {
  if (me.alive) me.hasQueue = true;
}

// Doesn't check that the target has a queue; callers do that first. The lock must be held.
void PostLocked(State& s, ThreadState& t, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  // Nanoseconds to milliseconds; the cast to DWORD wraps after about 49.7 days.
  m.time = static_cast<DWORD>(s.ClockNowLocked() / 1000000);
  t.queue.push_back(m);
  // Threads share one condition variable, so all are woken and each rescans its own queue; waking
  // just one could pick the wrong thread.
  s.changed.notify_all();
}

// Modifiers must match exactly and arrive without MOD_NOREPEAT, because entries are stored without
// it. The pointer refers into s.hotkeys, so don't keep it across a registration or removal.
const HotKey* HolderLocked(State& s, UINT modifiers, UINT vk) {
  for (const auto& hk : s.hotkeys) {
    if (hk.modifiers == modifiers && hk.vk == vk) return &hk;
  }
  return nullptr;
}

}  // namespace

// Used by the control functions.
DWORD HotKeyHolderLocked(State& s, UINT vk, UINT modifiers) {
  modifiers &= ~static_cast<UINT>(MOD_NOREPEAT);
  if (const HotKey* hk = HolderLocked(s, modifiers, vk)) return hk->thread;
  // External holds are recorded by key alone and block only the unmodified key: with vk held
  // outside, MOD_CONTROL plus vk is still free.
  if (modifiers == 0 && s.externalHolds.count(vk)) return kExternalHolder;
  return 0;
}

// Only hotkeys registered without modifiers can fire here. Returns true only if a WM_HOTKEY was
// queued.
bool PressKeyLocked(State& s, UINT vk, bool repeat) {
  const HotKey* hk = HolderLocked(s, 0, vk);
  if (!hk || (repeat && !hk->repeats)) return false;
  ThreadState* t = s.FindThreadLocked(hk->thread);
  if (!t || !t->hasQueue) return false;
  // Low word modifiers, high word key: vk 0x70 with no modifiers gives 0x00700000.
  LPARAM lParam = static_cast<LPARAM>(hk->modifiers | (static_cast<LPARAM>(vk) << 16));
  PostLocked(s, *t, WM_HOTKEY, static_cast<WPARAM>(hk->id), lParam);
  return true;
}

// An unknown or finished thread counts as idle. A live one must be blocked in GetMessageA with
// nothing matching its filter: after a post, waiting stays true until the thread wakes, so the
// queue has to be checked too.
bool IdleLocked(State& s, DWORD threadId) {
  ThreadState* t = s.FindThreadLocked(threadId);
  if (!t || !t->alive) return true;
  return t->waiting && FindMessage(*t, t->waitMin, t->waitMax) == t->queue.end();
}

}  // namespace winsim::detail

using namespace winsim::detail;

extern "C" {

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk) {
  ThreadState& me = Self();
  Call call("RegisterHotKey", Call::kFunction);
  if (call.Skip()) return static_cast<BOOL>(call.Hr());
  State& s = GetState();
  BOOL result = FALSE;
  {
    Lock lock(s.mu);
    // Runs before the checks, so even a refused registration leaves a live caller with a queue.
    EnsureQueueLocked(me);
    if (window) {
      me.lastError = kErrorInvalidWindowHandle;
    } else if (HotKeyHolderLocked(s, vk, modifiers) != 0) {
      me.lastError = ERROR_HOTKEY_ALREADY_REGISTERED;
    } else if (me.alive) {
      // MOD_NOREPEAT is split off into the repeats flag: MOD_CONTROL | MOD_NOREPEAT is stored as
      // MOD_CONTROL with repeats false, and so conflicts with a plain MOD_CONTROL registration of
      // the same key.
      s.hotkeys.push_back({me.id, id, modifiers & ~static_cast<UINT>(MOD_NOREPEAT), vk,
                           (modifiers & MOD_NOREPEAT) == 0});
      result = TRUE;
    }
  }
  return static_cast<BOOL>(call.Result(result));
}

BOOL UnregisterHotKey(HWND window, int id) {
  ThreadState& me = Self();
  Call call("UnregisterHotKey", Call::kFunction);
  if (call.Skip()) return static_cast<BOOL>(call.Hr());
  State& s = GetState();
  BOOL result = FALSE;
  {
    Lock lock(s.mu);
    if (window) {
      me.lastError = kErrorInvalidWindowHandle;
    } else {
      for (auto it = s.hotkeys.begin(); it != s.hotkeys.end(); ++it) {
        // Both thread and id must match, so a thread can't release another's hotkey that uses the
        // same id.
        if (it->thread == me.id && it->id == id) {
          s.hotkeys.erase(it);
          result = TRUE;
          break;
        }
      }
      if (!result) me.lastError = kErrorHotKeyNotRegistered;
    }
  }
  return static_cast<BOOL>(call.Result(result));
}

// Returns 1 for a message, 0 for WM_QUIT and -1 on bad arguments or a dead thread, so callers
// can't treat every nonzero result as a message.
BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  ThreadState& me = Self();
  Call call("GetMessageA", Call::kFunction);
  if (call.Skip()) return static_cast<BOOL>(call.Hr());
  State& s = GetState();
  BOOL result;
  {
    // A unique_lock, because the wait below must release the mutex for others to post.
    std::unique_lock<std::mutex> lock(s.mu);
    if (!msg) {
      me.lastError = ERROR_INVALID_PARAMETER;
      result = -1;
    } else if (!ThreadWindow(window)) {
      me.lastError = kErrorInvalidWindowHandle;
      result = -1;
    } else if (!me.alive) {
      me.lastError = ERROR_INVALID_THREAD_ID;  // nothing could ever arrive
      result = -1;
    } else {
      EnsureQueueLocked(me);
      auto it = FindMessage(me, filterMin, filterMax);
      while (it == me.queue.end()) {
        // The filter is published with the flag so that IdleLocked can judge whether a queued
        // message would end this wait.
        me.waiting = true;
        me.waitMin = filterMin;
        me.waitMax = filterMax;
        s.changed.notify_all();
        s.changed.wait(lock);
        // Search afresh after each wake: it may be spurious or meant for another thread, and a
        // post invalidates the old iterator.
        it = FindMessage(me, filterMin, filterMax);
      }
      me.waiting = false;
      *msg = *it;
      me.queue.erase(it);
      // Reads the caller's copy, as the queue entry is already erased.
      result = msg->message == WM_QUIT ? 0 : 1;
    }
  }
  return static_cast<BOOL>(call.Result(result));
}

// Never blocks and never sets waiting. FALSE with an untouched last error means that no message
// matched.
BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  ThreadState& me = Self();
  Call call("PeekMessageA", Call::kFunction);
  if (call.Skip()) return static_cast<BOOL>(call.Hr());
  State& s = GetState();
  BOOL result = FALSE;
  {
    Lock lock(s.mu);
    if (!msg) {
      me.lastError = ERROR_INVALID_PARAMETER;
    } else if (!ThreadWindow(window)) {
      me.lastError = kErrorInvalidWindowHandle;
    } else {
      EnsureQueueLocked(me);
      auto it = FindMessage(me, filterMin, filterMax);
      if (it != me.queue.end()) {
        *msg = *it;
        // Without PM_REMOVE the message stays queued, and the same call would find it again.
        if (remove & PM_REMOVE) me.queue.erase(it);
        result = TRUE;
      }
    }
  }
  return static_cast<BOOL>(call.Result(result));
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  ThreadState& me = Self();
  Call call("PostThreadMessageA", Call::kFunction);
  if (call.Skip()) return static_cast<BOOL>(call.Hr());
  State& s = GetState();
  BOOL result = FALSE;
  {
    Lock lock(s.mu);
    ThreadState* target = s.FindThreadLocked(threadId);
    // Only the target needs a queue, and posting doesn't give the sender one. A new thread must
    // first make a call such as PeekMessageA before it can be reached.
    if (target && target->alive && target->hasQueue) {
      PostLocked(s, *target, message, wParam, lParam);
      result = TRUE;
    } else {
      me.lastError = ERROR_INVALID_THREAD_ID;
    }
  }
  return static_cast<BOOL>(call.Result(result));
}

DWORD GetCurrentThreadId() {
  Call call("GetCurrentThreadId", Call::kFunction);
  return Self().id;
}

// Reading doesn't clear the value, and successful calls here leave it alone, so it is meaningful
// only right after a failure.
DWORD GetLastError() {
  ThreadState& me = Self();
  State& s = GetState();
  Lock lock(s.mu);
  return me.lastError;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  State& s = GetState();
  Lock lock(s.mu);
  // Counts in 100 ns units: one second, 1,000,000,000 ns, becomes 10,000,000 counts.
  count->QuadPart = s.ClockNowLocked() / 100;
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  // Must stay in step with the divisor in QueryPerformanceCounter, or callers will compute wrong
  // durations.
  frequency->QuadPart = 10000000;
  return TRUE;
}

}  // extern "C"
