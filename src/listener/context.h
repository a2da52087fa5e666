// What the lifecycle (JavaScript thread) and the listener thread share.
#pragma once

#include <napi.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <thread>

// The record of one started listener. Freed by FinalizerCallback once its thread has ended.
struct ListenerContext {
  explicit ListenerContext(Napi::Env env)
      : deferred(Napi::Promise::Deferred::New(env)), owner(env) {}

  Napi::Promise::Deferred deferred;
  std::thread listenerThread;
  Napi::ThreadSafeFunction tsfn;

  // Set by the thread before it reports its start-up: its own id (with MinGW-w64 the
  // std::thread handle is no Win32 handle, so the thread tells it itself).
  DWORD threadId = 0;
  // The start-up report: null once the thread has its message queue and its keys, else why
  // it could not register them.
  std::promise<const char*> started;
  // Set by the thread when it leaves its message loop; no quit message is needed after that.
  std::atomic<bool> loopEnded{false};
  // Set by a stop of the owning environment, under the listener lock.
  bool stopRequested = false;
  // The environment that started it: only its JavaScript thread stops, replaces or joins it.
  napi_env owner;
};

void ThreadEntry(ListenerContext* context);
void DeliverVolumeEvent(Napi::Env env, Napi::Function callback, int32_t value);
