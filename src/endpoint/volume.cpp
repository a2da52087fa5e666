#include "endpoint/endpoint.h"

#include "endpoint/com.h"
#include "endpoint/ids.h"

std::atomic<float> volumeStep{1.0f / 100.0f};

IAudioEndpointVolume* GetEndpointVolume() {
  // An enumerator of this call's own: the shared one belongs to the JavaScript thread.
  ComPtr<IMMDeviceEnumerator> enumerator;
  CoCreateInstance(kClsidMMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER,
                   kIidMMDeviceEnumerator, enumerator.PutVoid());
  if (!enumerator) return nullptr;

  ComPtr<IMMDevice> device;
  if (enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Put()) != S_OK || !device) {
    return nullptr;
  }

  // A failed activation leaves the result null.
  ComPtr<IAudioEndpointVolume> endpoint;
  device->Activate(kIidAudioEndpointVolume, CLSCTX_INPROC_SERVER, nullptr, endpoint.PutVoid());
  enumerator.Reset();
  device.Reset();
  return endpoint.Detach();
}

bool IsEndpointMuted(IAudioEndpointVolume* endpoint) {
  BOOL muted = FALSE;
  endpoint->GetMute(&muted);
  return muted != FALSE;
}

bool SetEndpointMute(IAudioEndpointVolume* endpoint, bool muted) {
  endpoint->SetMute(muted ? TRUE : FALSE, nullptr);
  return muted;
}

bool IsMuted() {
  ComScope com;
  ComPtr<IAudioEndpointVolume> endpoint(GetEndpointVolume());
  return endpoint ? IsEndpointMuted(endpoint.Get()) : false;
}

float GetVolumeScalar() {
  ComScope com;
  ComPtr<IAudioEndpointVolume> endpoint(GetEndpointVolume());
  float level = 0.0f;
  if (endpoint) endpoint->GetMasterVolumeLevelScalar(&level);
  return level;
}

bool SetMuteState(bool muted) {
  ComScope com;
  ComPtr<IAudioEndpointVolume> endpoint(GetEndpointVolume());
  if (endpoint) SetEndpointMute(endpoint.Get(), muted);
  return muted;
}

void SetVolumeScalar(float level) {
  ComScope com;
  ComPtr<IAudioEndpointVolume> endpoint(GetEndpointVolume());
  if (!endpoint) return;
  endpoint->SetMasterVolumeLevelScalar(level, nullptr);
  if (level == 0.0f) {
    SetEndpointMute(endpoint.Get(), true);
  } else if (IsEndpointMuted(endpoint.Get())) {
    SetEndpointMute(endpoint.Get(), false);
  }
}

bool DefaultEndpointExists() {
  ComScope com;
  ComPtr<IAudioEndpointVolume> endpoint(GetEndpointVolume());
  return static_cast<bool>(endpoint);
}

void SetVolumeStepValue(float step) { volumeStep.store(step, std::memory_order_relaxed); }
