#include "endpoint/endpoint.h"
#include "endpoint/ids.h"
#include "endpoint/policy_config.h"

ComPtr<IMMDeviceEnumerator> CreateDeviceEnumerator() {
  ComPtr<IMMDeviceEnumerator> enumerator;
  CoCreateInstance(kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL, kIidMMDeviceEnumerator,
                   enumerator.PutVoid());
  return enumerator;
}

CoTaskText GetDefaultDeviceId(IMMDeviceEnumerator* enumerator) {
  ComPtr<IMMDevice> device;
  if (enumerator != nullptr) enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Put());
  CoTaskText id;
  if (device) device->GetId(id.Put());
  return id;
}

HRESULT SetDefaultEndpointById(LPCWSTR id) {
  // Apartment-threaded as the policy-config class wants it. Should the thread already be in
  // the multithreaded apartment, COM refuses the change and the switch goes on there.
  ComScope com(COINIT_APARTMENTTHREADED);
  ComPtr<IPolicyConfig> policyConfig;
  const HRESULT created = CoCreateInstance(kClsidPolicyConfig, nullptr, CLSCTX_ALL,
                                           kIidPolicyConfig, policyConfig.PutVoid());
  if (FAILED(created)) return created;
  if (!policyConfig) return E_POINTER;
  return policyConfig->SetDefaultEndpoint(id, eConsole);
}
