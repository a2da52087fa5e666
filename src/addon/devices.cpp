#include "addon/addon.h"
#include "addon/text.h"
#include "endpoint/endpoint.h"
#include "endpoint/ids.h"

Napi::Value GetDevices(const Napi::CallbackInfo& info) {
  const Napi::Env env = info.Env();
  Napi::Array devices = Napi::Array::New(env);

  ComScope com;
  const ComPtr<IMMDeviceEnumerator> enumerator = CreateDeviceEnumerator();
  ComPtr<IMMDeviceCollection> collection;
  if (enumerator) enumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, collection.Put());
  UINT count = 0;
  if (collection && FAILED(collection->GetCount(&count))) count = 0;

  const WideString defaultId = WideFromPtr(GetDefaultDeviceId(enumerator.Get()).Get());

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
