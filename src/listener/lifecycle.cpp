#include "listener/context.h"
#include "listener/listener.h"

#include <exception>
#include <memory>
#include <mutex>

namespace {

// The one listener of the process (the volume keys are the process's). Each environment
// (the main thread, every worker) calls in on its own JavaScript thread, hence the lock.
std::mutex listenerLock;
ListenerContext* currentListener = nullptr;

// Waits for the thread to end, telling it to leave its loop first if it still waits there.
void EndListenerThread(ListenerContext* context) {
  if (!context->listenerThread.joinable()) return;
  if (!context->loopEnded.load()) PostThreadMessageA(context->threadId, WM_QUIT, 0, 0);
  context->listenerThread.join();
}

void FinalizerCallback(Napi::Env env, void* /*data*/, ListenerContext* context) {
  // Normally the thread has already left its loop; when the environment is torn down
  // without a stop it still waits there, and must be ended rather than waited for.
  EndListenerThread(context);
  try {
    context->deferred.Resolve(Napi::Boolean::New(env, true));
  } catch (const Napi::Error&) {
    // No JavaScript caller is left to tell; the record is freed all the same.
  }
  {
    std::lock_guard<std::mutex> hold(listenerLock);
    if (currentListener == context) currentListener = nullptr;
  }
  delete context;
}

}  // namespace

Napi::Value StartVolumeKeyListen(const Napi::CallbackInfo& info) {
  const Napi::Env env = info.Env();
  ListenerContext* ending = nullptr;
  {
    std::lock_guard<std::mutex> hold(listenerLock);
    if (currentListener != nullptr) {
      const bool running = !currentListener->stopRequested && !currentListener->loopEnded.load();
      if (running || currentListener->owner != env) {
        throw Napi::Error::New(env, "The volume key listener is already running");
      }
      ending = currentListener;
      currentListener = nullptr;
    }
  }
  // A stopped listener holds its keys until its thread has ended. Its finaliser runs on this
  // same thread, so nothing else joins the thread meanwhile.
  if (ending != nullptr) EndListenerThread(ending);

  auto owned = std::make_unique<ListenerContext>(env);
  const Napi::Value callback = info[0];
  try {
    owned->tsfn = Napi::ThreadSafeFunction::New(env, callback.As<Napi::Function>(), "TSFN", 0, 1,
                                                owned.get(), FinalizerCallback,
                                                static_cast<void*>(nullptr));
  } catch (const Napi::Error&) {
    // The promise is never handed out, but it holds a handle until it is settled.
    try {
      owned->deferred.Resolve(env.Undefined());
    } catch (const Napi::Error&) {
    }
    throw;
  }
  // From here on the thread-safe function's finaliser frees the record.
  ListenerContext* context = owned.release();

  try {
    context->listenerThread = std::thread(ThreadEntry, context);
  } catch (const std::exception&) {
    context->tsfn.Release();
    throw Napi::Error::New(env, "The volume key listener thread could not be started");
  }

  // Returning only once the thread has its queue makes a stop right after the start reach it.
  const char* failure = context->started.get_future().get();
  if (failure != nullptr) {
    context->listenerThread.join();
    throw Napi::Error::New(env, failure);
  }

  {
    std::lock_guard<std::mutex> hold(listenerLock);
    currentListener = context;
  }
  return context->deferred.Promise();
}

Napi::Value StopVolumeKeyListen(const Napi::CallbackInfo& info) {
  std::lock_guard<std::mutex> hold(listenerLock);
  if (currentListener != nullptr && currentListener->owner == info.Env()) {
    currentListener->stopRequested = true;
    PostThreadMessageA(currentListener->threadId, WM_QUIT, 0, 0);
  }
  return info.Env().Undefined();
}
