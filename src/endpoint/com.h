// Small owners for what COM hands out, so that every path (a thrown Napi::Error included)
// gives it back.
#pragma once

#include <mmdeviceapi.h>
#include <windows.h>

#include <utility>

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
  ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    Reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  ~ComPtr() { Reset(); }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // For out-parameters: gives up what is held and hands out the slot.
  T** Put() {
    Reset();
    return &object_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  void Reset(T* object = nullptr) {
    if (T* held = std::exchange(object_, object)) held->Release();
  }

 private:
  T* object_ = nullptr;
};

// A text that COM allocated, freed when it goes out of scope.
class CoTaskText {
 public:
  CoTaskText() = default;
  CoTaskText(CoTaskText&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  CoTaskText& operator=(CoTaskText&& other) noexcept {
    Reset(std::exchange(other.text_, nullptr));
    return *this;
  }
  ~CoTaskText() { Reset(); }

  LPCWSTR Get() const { return text_; }
  LPWSTR* Put() {
    Reset();
    return &text_;
  }

 private:
  void Reset(LPWSTR text = nullptr) { CoTaskMemFree(std::exchange(text_, text)); }

  LPWSTR text_ = nullptr;
};

// A property value, cleared when it goes out of scope.
class PropertyValue {
 public:
  PropertyValue() : value_() {}
  ~PropertyValue() { PropVariantClear(&value_); }
  PropertyValue(const PropertyValue&) = delete;
  PropertyValue& operator=(const PropertyValue&) = delete;

  PROPVARIANT* Put() { return &value_; }
  // The text, only when the value holds one.
  LPCWSTR Text() const { return value_.vt == VT_LPWSTR ? value_.pwszVal : nullptr; }

 private:
  PROPVARIANT value_;
};
