#include "endpoint/com.h"
#include "endpoint/endpoint.h"
#include "endpoint/ids.h"
#include "endpoint/policy_config.h"

#include <mutex>

IMMDeviceEnumerator* deviceEnumerator = nullptr;

HRESULT CreateDeviceEnumerator() {
  // Each environment (the main thread, every worker) lists devices on its own thread.
  static std::mutex creation;
  std::lock_guard<std::mutex> hold(creation);
  if (deviceEnumerator != nullptr) return S_OK;
  IMMDeviceEnumerator* created = nullptr;
  const HRESULT result = CoCreateInstance(kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                          kIidMMDeviceEnumerator,
                                          reinterpret_cast<void**>(&created));
  deviceEnumerator = created;
  return result;
}

LPWSTR GetDefaultDeviceId() {
  if (deviceEnumerator == nullptr) return nullptr;
  ComPtr<IMMDevice> device;
  deviceEnumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Put());
  if (!device) return nullptr;
  LPWSTR id = nullptr;
  device->GetId(&id);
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
