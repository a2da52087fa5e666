#include "listener/context.h"
#include "listener/listener.h"

#include <exception>
#include <memory>
#include <mutex>

namespace {

// The one listener of the process (the volume keys are the process's). Each environment
// (the main thread, every worker) calls in on its own JavaScript thread, hence the lock.
// No Node-API call is made under it: many can run JavaScript, which may call in again.
std::mutex listenerLock;
ListenerContext* currentListener = nullptr;

// Waits for the thread to end, telling it to leave its loop first if it still waits there.
void EndListenerThread(ListenerContext* context) {
  if (!context->listenerThread.joinable()) return;
  if (!context->loopEnded.load()) PostThreadMessageA(context->threadId, WM_QUIT, 0, 0);
  context->listenerThread.join();
}

// A promise holds a handle until it is settled, even one that was never handed out.
void ResolvePromise(Napi::Env env, ListenerContext* context) {
  try {
    context->deferred.Resolve(Napi::Boolean::New(env, true));
  } catch (const Napi::Error&) {
    // Nobody can be told, and the record must be freed all the same.
  }
}

void FinalizerCallback(Napi::Env env, void* /*data*/, ListenerContext* context) {
  // Normally the thread has already left its loop; when the environment is torn down
  // without a stop it still waits there, and must be ended rather than waited for.
  EndListenerThread(context);
  ResolvePromise(env, context);
  {
    std::lock_guard<std::mutex> hold(listenerLock);
    if (currentListener == context) currentListener = nullptr;
  }
  delete context;
}

// A record that belongs to its thread-safe function: releasing that function frees it.
ListenerContext* NewListener(Napi::Env env, Napi::Value callback) {
  auto context = std::make_unique<ListenerContext>(env);
  try {
    context->tsfn = Napi::ThreadSafeFunction::New(env, callback.As<Napi::Function>(), "TSFN", 0, 1,
                                                  context.get(), FinalizerCallback,
                                                  static_cast<void*>(nullptr));
  } catch (const Napi::Error&) {
    ResolvePromise(env, context.get());
    throw;
  }
  return context.release();
}

// Whether the volume keys are free for a new listener of env, after waiting for one that env
// has stopped: that one holds them until its thread has ended. Called under the lock.
bool MakeWayForListener(napi_env env) {
  if (currentListener == nullptr) return true;
  const bool ending = currentListener->stopRequested || currentListener->loopEnded.load();
  if (!ending || currentListener->owner != env) return false;
  // Its finaliser runs on this same thread, so nothing else joins the thread meanwhile.
  EndListenerThread(currentListener);
  currentListener = nullptr;
  return true;
}

// Null once the thread has its queue and its keys, so that a stop right after the start reaches
// it. Otherwise why it failed, with no thread left and no key held.
const char* StartListenerThread(ListenerContext* context) {
  std::future<const char*> started = context->started.get_future();
  try {
    context->listenerThread = std::thread(ThreadEntry, context);
  } catch (const std::exception&) {
    return "The volume key listener thread could not be started";
  }
  const char* failure = started.get();
  if (failure != nullptr) context->listenerThread.join();
  return failure;
}

// Null when the listener runs and is current, else why not. One step under the lock, so that of
// two starts at once the second finds the first running rather than its keys taken.
const char* RunAsCurrentListener(ListenerContext* context) {
  std::lock_guard<std::mutex> hold(listenerLock);
  if (!MakeWayForListener(context->owner)) return "The volume key listener is already running";
  if (const char* failure = StartListenerThread(context)) return failure;
  currentListener = context;
  return nullptr;
}

}  // namespace

Napi::Value StartVolumeKeyListen(const Napi::CallbackInfo& info) {
  ListenerContext* context = NewListener(info.Env(), info[0]);
  if (const char* failure = RunAsCurrentListener(context)) {
    context->tsfn.Release();
    throw Napi::Error::New(info.Env(), failure);
  }
  return context->deferred.Promise();
}

Napi::Value StopVolumeKeyListen(const Napi::CallbackInfo& info) {
  {
    std::lock_guard<std::mutex> hold(listenerLock);
    if (currentListener != nullptr && currentListener->owner == info.Env()) {
      currentListener->stopRequested = true;
      PostThreadMessageA(currentListener->threadId, WM_QUIT, 0, 0);
    }
  }
  return info.Env().Undefined();
}
