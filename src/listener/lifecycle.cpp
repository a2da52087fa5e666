#include "listener/context.h"
#include "listener/listener.h"

#include <memory>
#include <system_error>

namespace {

// Touched on the JavaScript thread only.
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
  if (currentListener == context) currentListener = nullptr;
  delete context;
}

}  // namespace

Napi::Value StartVolumeKeyListen(const Napi::CallbackInfo& info) {
  const Napi::Env env = info.Env();
  if (currentListener != nullptr) {
    if (!currentListener->stopRequested) {
      throw Napi::Error::New(env, "The volume key listener is already running");
    }
    // A stopped listener holds its keys until its thread has ended.
    EndListenerThread(currentListener);
    currentListener = nullptr;
  }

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
  } catch (const std::system_error&) {
    context->tsfn.Release();
    throw Napi::Error::New(env, "The volume key listener thread could not be started");
  }

  // Returning only once the thread has its queue makes a stop right after the start reach it.
  const char* failure = context->started.get_future().get();
  if (failure != nullptr) {
    context->listenerThread.join();
    throw Napi::Error::New(env, failure);
  }

  currentListener = context;
  return context->deferred.Promise();
}

Napi::Value StopVolumeKeyListen(const Napi::CallbackInfo& info) {
  if (currentListener != nullptr) {
    currentListener->stopRequested = true;
    PostThreadMessageA(currentListener->threadId, WM_QUIT, 0, 0);
  }
  return info.Env().Undefined();
}
