/*
 * Reads and changes the default render endpoint's level and mute state. GetEndpointVolume goes
 * from enumerator to device to volume control, and its callers here do so inside a ComScope of
 * their own. No control is kept between calls, so a changed default device is picked up by the
 * next one. IsEndpointMuted and SetEndpointMute work on a control already opened, which must not
 * be null.
 */
#include "endpoint/endpoint.h"
#include "endpoint/ids.h"

std::atomic<float> volumeStep{1.0f / 100.0f};

ComPtr<IAudioEndpointVolume> GetEndpointVolume() {
  ComPtr<IMMDeviceEnumerator> enumerator;
  CoCreateInstance(kClsidMMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER, kIidMMDeviceEnumerator,
                   enumerator.PutVoid());
  if (!enumerator) return {};

  ComPtr<IMMDevice> device;
  if (enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Put()) != S_OK || !device) {
    return {};
  }

  // A failed activation leaves the result null.
  ComPtr<IAudioEndpointVolume> endpoint;
  device->Activate(kIidAudioEndpointVolume, CLSCTX_INPROC_SERVER, nullptr, endpoint.PutVoid());
  enumerator.Reset();
  device.Reset();
  return endpoint;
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
  // Declared before the endpoint, so destroyed after it: the reference is released while COM is
  // still initialised.
  ComScope com;
  const ComPtr<IAudioEndpointVolume> endpoint = GetEndpointVolume();
  return endpoint ? IsEndpointMuted(endpoint.Get()) : false;
}

float GetVolumeScalar() {
  ComScope com;
  const ComPtr<IAudioEndpointVolume> endpoint = GetEndpointVolume();
  float level = 0.0f;
  if (endpoint) endpoint->GetMasterVolumeLevelScalar(&level);
  return level;
}

bool SetMuteState(bool muted) {
  ComScope com;
  const ComPtr<IAudioEndpointVolume> endpoint = GetEndpointVolume();
  if (endpoint) SetEndpointMute(endpoint.Get(), muted);
  return muted;
}

void SetVolumeScalar(float level) {
  ComScope com;
  const ComPtr<IAudioEndpointVolume> endpoint = GetEndpointVolume();
  if (!endpoint) return;
  // The level goes first, so an endpoint unmuted below comes back at the new level, not the old
  // one.
  endpoint->SetMasterVolumeLevelScalar(level, nullptr);
  if (level == 0.0f) {
    SetEndpointMute(endpoint.Get(), true);
  } else if (IsEndpointMuted(endpoint.Get())) {
    SetEndpointMute(endpoint.Get(), false);
  }
}

bool DefaultEndpointExists() {
  ComScope com;
  return static_cast<bool>(GetEndpointVolume());
}

// Relaxed is enough: the step stands alone, and no other data is published with it.
void SetVolumeStepValue(float step) { volumeStep.store(step, std::memory_order_relaxed); }
