// The module's one layer over Core Audio and the audio policy-config interface: the default
// render endpoint's volume and mute state, the volume step of the volume keys, what the device
// listing needs, and the default-device switch. Keeps no COM object and throws nothing.
#pragma once

#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <windows.h>

#include <atomic>

#include "endpoint/com.h"

// The step of the volume keys as a fraction of the full scale; written on any JavaScript
// thread, read on the listener thread.
extern std::atomic<float> volumeStep;

// The next three need a ComScope that outlives what they return: the thread's last
// CoUninitialize unloads the code behind it.

// The volume control of the default render endpoint (console role), or null when none can be
// opened.
ComPtr<IAudioEndpointVolume> GetEndpointVolume();
// A new enumerator, or null.
ComPtr<IMMDeviceEnumerator> CreateDeviceEnumerator();
// The default render endpoint's id; null without an enumerator or a default.
CoTaskText GetDefaultDeviceId(IMMDeviceEnumerator* enumerator);

bool IsEndpointMuted(IAudioEndpointVolume* endpoint);
bool SetEndpointMute(IAudioEndpointVolume* endpoint, bool muted);

// Each of these opens the default endpoint afresh under a COM initialisation of its own, on
// any thread. Without an endpoint they read false and 0.0 and change nothing.
bool IsMuted();
float GetVolumeScalar();
bool SetMuteState(bool muted);
// Sets the level; exactly 0.0 mutes, any other level unmutes a muted endpoint.
void SetVolumeScalar(float level);
// Whether a default render endpoint can be opened now.
bool DefaultEndpointExists();

void SetVolumeStepValue(float step);

// Makes the endpoint the default for the console role; the policy-config call's result.
HRESULT SetDefaultEndpointById(LPCWSTR id);
