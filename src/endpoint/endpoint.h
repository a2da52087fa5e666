// The module's one layer over Core Audio and the audio policy-config interface: the default
// render endpoint's volume and mute state, the volume step of the volume keys, the shared
// device enumerator of the device listing, and the default-device switch. Throws nothing.
#pragma once

#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <windows.h>

#include <atomic>

// The step of the volume keys as a fraction of the full scale; written on the JavaScript
// thread, read on the listener thread.
extern std::atomic<float> volumeStep;

// Created on first use by CreateDeviceEnumerator and kept for the life of the process.
// Used on the JavaScript thread only.
extern IMMDeviceEnumerator* deviceEnumerator;

// The volume control of the default render endpoint (console role), or null when none can be
// opened. COM must be initialised on the calling thread for as long as the reference is used;
// the caller releases it.
IAudioEndpointVolume* GetEndpointVolume();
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

// These two need COM initialised by the caller.
HRESULT CreateDeviceEnumerator();
// The default render endpoint's id, for the caller to free with CoTaskMemFree, or null.
LPWSTR GetDefaultDeviceId();

// Makes the endpoint the default for the console role; the policy-config call's result.
HRESULT SetDefaultEndpointById(LPCWSTR id);
