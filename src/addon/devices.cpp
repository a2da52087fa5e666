#include "addon/addon.h"
#include "addon/text.h"
#include "endpoint/com.h"
#include "endpoint/endpoint.h"

namespace {

// PKEY_Device_FriendlyName.
const PROPERTYKEY kFriendlyNameKey = {
    {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};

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

}  // namespace

Napi::Value GetDevices(const Napi::CallbackInfo& info) {
  const Napi::Env env = info.Env();
  Napi::Array devices = Napi::Array::New(env);

  ComScope com;
  CreateDeviceEnumerator();
  ComPtr<IMMDeviceCollection> collection;
  if (deviceEnumerator != nullptr) {
    deviceEnumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, collection.Put());
  }
  UINT count = 0;
  if (collection && FAILED(collection->GetCount(&count))) count = 0;

  const WideString defaultId = WideFromPtr(CoTaskText(GetDefaultDeviceId()).Get());

  for (UINT i = 0; i < count; ++i) {
    // Declared in the order they are obtained, so they are given back in the reverse order:
    // the property value, the store, the id, the device.
    ComPtr<IMMDevice> device;
    CoTaskText id;
    ComPtr<IPropertyStore> store;
    PropertyValue name;
    collection->Item(i, device.Put());
    if (device) {
      device->GetId(id.Put());
      device->OpenPropertyStore(STGM_READ, store.Put());
    }
    if (store) store->GetValue(kFriendlyNameKey, name.Put());

    Napi::Object entry = Napi::Object::New(env);
    entry.Set("id", ToJsString(env, id.Get()));
    entry.Set("name", ToJsString(env, name.Text()));
    // Without a default endpoint nothing is marked, not even an entry whose id is missing.
    if (!defaultId.empty() && WideFromPtr(id.Get()) == defaultId) {
      entry.Set("isDefault", Napi::Boolean::New(env, true));
    }
    devices.Set(i, entry);
  }
  return devices;
}
