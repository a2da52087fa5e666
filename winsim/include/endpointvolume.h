// Stand-in for the endpoint volume API, in Windows' method order.
#pragma once

#include <windows.h>

// A forward declaration is enough because the interface below only passes pointers to this type.
// The simulated volume answers E_NOTIMPL to both notify methods, so a caller has to read the level
// back instead of waiting for a change callback.
struct IAudioEndpointVolumeCallback;

// Callers reach these methods by their position in the virtual table. Inserting, removing or
// reordering one shifts the slots after it, so everything that uses the header must be rebuilt
// together.
struct IAudioEndpointVolume : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE
  RegisterControlChangeNotify(IAudioEndpointVolumeCallback* notify) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  UnregisterControlChangeNotify(IAudioEndpointVolumeCallback* notify) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetChannelCount(UINT* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(float levelDB, LPCGUID context) = 0;
  // The level is a fraction from 0.0 to 1.0, not decibels; the simulation answers E_INVALIDARG to
  // anything outside that range.
  virtual HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(float level, LPCGUID context) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(float* levelDB) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(float* level) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT channel, float levelDB,
                                                          LPCGUID context) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT channel, float level,
                                                                LPCGUID context) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT channel, float* levelDB) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT channel, float* level) = 0;
  // Succeeds with S_FALSE when the mute state is already the wanted one, so test the result with
  // SUCCEEDED rather than against S_OK.
  virtual HRESULT STDMETHODCALLTYPE SetMute(BOOL mute, LPCGUID context) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMute(BOOL* mute) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT* step, UINT* stepCount) = 0;
  virtual HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID context) = 0;
  virtual HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID context) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD* mask) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVolumeRange(float* minDB, float* maxDB,
                                                   float* incrementDB) = 0;
};
