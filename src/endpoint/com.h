// Small owners for what COM hands out, so that every path (a thrown Napi::Error included)
// gives it back.
#pragma once

#include <windows.h>

// One COM initialisation of the calling thread, undone when it goes out of scope. Only an
// initialisation that succeeded (S_OK or S_FALSE) is undone: after RPC_E_CHANGED_MODE the
// thread keeps running in the apartment someone else set up, and that one is not ours to end.
class ComScope {
 public:
  ComScope() : result_(CoInitialize(nullptr)) {}
  explicit ComScope(DWORD model) : result_(CoInitializeEx(nullptr, model)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

// One counted reference, released when it goes out of scope.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  explicit ComPtr(T* object) : object_(object) {}
  ~ComPtr() { Reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // For out-parameters: gives up what is held and hands out the slot.
  T** Put() {
    Reset();
    return &object_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  // Hands the reference over to the caller.
  T* Detach() {
    T* object = object_;
    object_ = nullptr;
    return object;
  }
  void Reset() {
    if (object_ != nullptr) {
      T* object = object_;
      object_ = nullptr;
      object->Release();
    }
  }

 private:
  T* object_ = nullptr;
};

// A text that COM allocated, freed with CoTaskMemFree.
class CoTaskText {
 public:
  CoTaskText() = default;
  explicit CoTaskText(LPWSTR text) : text_(text) {}
  ~CoTaskText() { CoTaskMemFree(text_); }
  CoTaskText(const CoTaskText&) = delete;
  CoTaskText& operator=(const CoTaskText&) = delete;

  LPCWSTR Get() const { return text_; }
  LPWSTR* Put() {
    CoTaskMemFree(text_);
    text_ = nullptr;
    return &text_;
  }

 private:
  LPWSTR text_ = nullptr;
};
