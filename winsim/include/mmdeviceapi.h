// Stand-in for the MMDevice API: the device enumerator, collections, devices and property
// stores, in Windows' method order.
#pragma once

#include <windows.h>

enum EDataFlow {
  eRender = 0,
  eCapture = 1,
  // Valid as a filter for EnumAudioEndpoints only; GetDefaultAudioEndpoint rejects it, since a
  // default belongs to one direction.
  eAll = 2,
};

// The simulation uses these values directly as indexes into its table of default devices, so they
// must stay contiguous from 0.
enum ERole {
  eConsole = 0,
  eMultimedia = 1,
  eCommunications = 2,
};

// Each state is a bit of its own, so states can be combined into a filter: active or unplugged is
// 0x1 | 0x8 = 0x9.
#define DEVICE_STATE_ACTIVE 0x00000001
#define DEVICE_STATE_DISABLED 0x00000002
#define DEVICE_STATE_NOTPRESENT 0x00000004
#define DEVICE_STATE_UNPLUGGED 0x00000008
// The union of the four states above, 1 + 2 + 4 + 8 = 0xf. EnumAudioEndpoints refuses a mask with
// bits outside it.
#define DEVICE_STATEMASK_ALL 0x0000000f

struct IMMNotificationClient;

struct IPropertyStore : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetCount(DWORD* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAt(DWORD index, PROPERTYKEY* key) = 0;
  // A text value is a task-memory block that passes to the caller, who releases it with
  // PropVariantClear.
  virtual HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY key, REFPROPVARIANT value) = 0;
  virtual HRESULT STDMETHODCALLTYPE Commit() = 0;
};

struct IMMDevice : IUnknown {
  // The object comes back as an untyped pointer, so the receiving variable must have the interface
  // type that iid names.
  virtual HRESULT STDMETHODCALLTYPE Activate(REFIID iid, DWORD clsContext,
                                             PROPVARIANT* activationParams, void** object) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD access, IPropertyStore** store) = 0;
  // The id is a fresh task-memory copy that the caller frees with CoTaskMemFree.
  virtual HRESULT STDMETHODCALLTYPE GetId(LPWSTR* id) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetState(DWORD* state) = 0;
};

struct IMMDeviceCollection : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetCount(UINT* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE Item(UINT index, IMMDevice** device) = 0;
};

struct IMMDeviceEnumerator : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow flow, DWORD stateMask,
                                                       IMMDeviceCollection** devices) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole role,
                                                            IMMDevice** endpoint) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR id, IMMDevice** device) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  RegisterEndpointNotificationCallback(IMMNotificationClient* client) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  UnregisterEndpointNotificationCallback(IMMNotificationClient* client) = 0;
};
