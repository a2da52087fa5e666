// The Core Audio objects: device enumerator, collections, devices, property stores and
// endpoint volumes. Objects refer to devices by id and look them up on every call, so a
// device removed behind an object's back is noticed.
#include "internal.h"

#include <cmath>

namespace winsim::detail {
namespace {

using Lock = std::lock_guard<std::mutex>;

// Accepts null, so the result of a lookup can be passed straight in: a removed device and one that
// is disabled, unplugged or not present are all treated as unusable.
bool Active(const Device* d) { return d && d->state == DEVICE_STATE_ACTIVE; }

// Declared early because DeviceCollection::Item creates devices before MMDevice is defined.
IMMDevice* NewDevice(const std::u16string& id);

// Works from a fixed list of ids, so count and indexes stay stable while a caller loops. A device
// added later does not appear; one removed later still yields an object from Item, whose own calls
// then fail.
class DeviceCollection : public Object<IMMDeviceCollection, Iface::DeviceCollection> {
 public:
  explicit DeviceCollection(std::vector<std::u16string> ids) : ids_(std::move(ids)) {}

  HRESULT STDMETHODCALLTYPE GetCount(UINT* count) override {
    // A Call opens the methods here, and their exits go through Hr or Result. That is where an
    // armed fault can take the place of the normal outcome, so a new method needs the same frame
    // and an operation name matching its interface and method.
    Call call(Op("GetCount"), Call::kMethod);
    if (call.Skip()) return call.Hr();
    if (!count) return call.Result(E_POINTER);
    *count = static_cast<UINT>(ids_.size());
    return call.Result(S_OK);
  }

  HRESULT STDMETHODCALLTYPE Item(UINT index, IMMDevice** device) override {
    Call call(Op("Item"), Call::kMethod);
    // Cleared before Skip is asked, so an injected failure also leaves null in the out-parameter,
    // as FailCall promises.
    if (device) *device = nullptr;
    if (call.Skip()) return call.Hr();
    if (!device) return call.Result(E_POINTER);
    // The index is unsigned, so one comparison covers the range: with two ids, 0 and 1 are valid
    // and 2 is E_INVALIDARG.
    if (index >= ids_.size()) return call.Result(E_INVALIDARG);
    *device = NewDevice(ids_[index]);
    return call.Result(S_OK);
  }

 private:
  const std::vector<std::u16string> ids_;  // the snapshot taken at enumeration
};

class PropertyStore : public Object<IPropertyStore, Iface::PropertyStore> {
 public:
  explicit PropertyStore(std::u16string id) : id_(std::move(id)) {}

  HRESULT STDMETHODCALLTYPE GetCount(DWORD* count) override {
    Call call(Op("GetCount"), Call::kMethod);
    if (call.Skip()) return call.Hr();
    if (!count) return call.Result(E_POINTER);
    *count = 1;
    return call.Result(S_OK);
  }

  HRESULT STDMETHODCALLTYPE GetAt(DWORD index, PROPERTYKEY* key) override {
    Call call(Op("GetAt"), Call::kMethod);
    if (call.Skip()) return call.Hr();
    if (!key) return call.Result(E_POINTER);
    // GetCount reports a single property, the friendly name, so 0 is the only valid index.
    if (index != 0) return call.Result(E_INVALIDARG);
    *key = kKeyFriendlyName;
    return call.Result(S_OK);
  }

  // A key other than the friendly name is not an error: it gives S_OK with VT_EMPTY. Callers
  // therefore have to check vt and not only the result.
  HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override {
    Call call(Op("GetValue"), Call::kMethod);
    if (call.Skip()) return call.Hr();
    if (!value) return call.Result(E_POINTER);
    NameKind kind;
    std::u16string name;
    {
      // Name and kind are copied inside this block because the pointer d is only good under the
      // lock. The text is then allocated with the lock released.
      State& s = GetState();
      Lock lock(s.mu);
      const Device* d = s.FindDeviceLocked(id_);
      // Only a missing device fails here. A disabled or unplugged one still has a readable name.
      if (!d) return call.Result(kDeviceInvalidated);
      kind = d->nameKind;
      name = d->name;
    }
    value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
    // Both halves of the key have to match; fmtid alone would also accept other properties of the
    // same set.
    bool friendlyName = key.fmtid == kKeyFriendlyName.fmtid && key.pid == kKeyFriendlyName.pid;
    if (friendlyName && kind == NameKind::Text) {
      value->vt = VT_LPWSTR;
      // The caller receives its own copy and has to release it, or it stays in the LiveAllocations
      // count.
      value->pwszVal = TaskMemCopy(name);
    } else if (friendlyName && kind == NameKind::NotText) {
      // Only the 32-bit member: a reader that takes it for the text pointer is caught.
      value->vt = VT_UI4;
      value->ulVal = 0x41414141u;
    } else {
      value->vt = VT_EMPTY;
      value->pwszVal = nullptr;
    }
    return call.Result(S_OK);
  }

  // Writing is refused here and in Commit, in line with OpenPropertyStore, which grants read
  // access only.
  HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY, REFPROPVARIANT) override {
    Call call(Op("SetValue"), Call::kMethod);
    if (call.Skip()) return call.Hr();
    return call.Result(kAccessDenied);
  }

  HRESULT STDMETHODCALLTYPE Commit() override {
    Call call(Op("Commit"), Call::kMethod);
    if (call.Skip()) return call.Hr();
    return call.Result(kAccessDenied);
  }

 private:
  const std::u16string id_;
};

// Keeps no level or mute state of its own. Two objects for the same id therefore see each other's
// changes, and so do the test functions that read the device.
class EndpointVolume : public Object<IAudioEndpointVolume, Iface::EndpointVolume> {
 public:
  explicit EndpointVolume(std::u16string id) : id_(std::move(id)) {}

  HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(IAudioEndpointVolumeCallback*) override {
    return NotImplemented("RegisterControlChangeNotify");
  }
  HRESULT STDMETHODCALLTYPE UnregisterControlChangeNotify(IAudioEndpointVolumeCallback*) override {
    return NotImplemented("UnregisterControlChangeNotify");
  }
  HRESULT STDMETHODCALLTYPE GetChannelCount(UINT*) override {
    return NotImplemented("GetChannelCount");
  }
  HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(float, LPCGUID) override {
    return NotImplemented("SetMasterVolumeLevel");
  }

  HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(float level, LPCGUID) override {
    Call call(Op("SetMasterVolumeLevelScalar"), Call::kMethod);
    if (call.Skip()) return call.Hr();
    State& s = GetState();
    Lock lock(s.mu);
    Device* d = s.FindDeviceLocked(id_);
    // Checked on each call, since the device may have become inactive after Activate succeeded. It
    // comes before the range check, so a bad level on an inactive device reports
    // kDeviceInvalidated.
    if (!Active(d)) return call.Result(kDeviceInvalidated);
    // NaN needs its own test because both comparisons are false for it and it would be stored. The
    // ends 0.0 and 1.0 are valid levels.
    if (std::isnan(level) || level < 0.0f || level > 1.0f) return call.Result(E_INVALIDARG);
    d->level = level;
    return call.Result(S_OK);
  }

  HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(float*) override {
    return NotImplemented("GetMasterVolumeLevel");
  }

  HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(float* level) override {
    Call call(Op("GetMasterVolumeLevelScalar"), Call::kMethod);
    if (call.Skip()) return call.Hr();
    if (!level) return call.Result(E_POINTER);
    State& s = GetState();
    Lock lock(s.mu);
    const Device* d = s.FindDeviceLocked(id_);
    // On this path the caller's variable keeps its old value, so the result must be checked before
    // the level is used.
    if (!Active(d)) return call.Result(kDeviceInvalidated);
    *level = d->level;
    return call.Result(S_OK);
  }

  HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, float, LPCGUID) override {
    return NotImplemented("SetChannelVolumeLevel");
  }
  HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT, float, LPCGUID) override {
    return NotImplemented("SetChannelVolumeLevelScalar");
  }
  HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, float*) override {
    return NotImplemented("GetChannelVolumeLevel");
  }
  HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT, float*) override {
    return NotImplemented("GetChannelVolumeLevelScalar");
  }

  HRESULT STDMETHODCALLTYPE SetMute(BOOL mute, LPCGUID) override {
    Call call(Op("SetMute"), Call::kMethod);
    if (call.Skip()) return call.Hr();
    State& s = GetState();
    Lock lock(s.mu);
    Device* d = s.FindDeviceLocked(id_);
    if (!Active(d)) return call.Result(kDeviceInvalidated);
    // Any nonzero BOOL means mute: 2 becomes true here, whereas comparing it with TRUE would give
    // false.
    bool want = mute != FALSE;
    // A call that changes nothing leaves levelAtUnmute alone. After an unmute at 0.3 and a change
    // of level to 0.8, a second unmute returns S_FALSE and the record stays 0.3.
    if (d->muted == want) return call.Result(S_FALSE);
    d->muted = want;
    // Records the level at this moment, which exposes the order of a caller's steps: unmuting at
    // 1.0 and then setting 0.2 leaves 1.0, while setting 0.2 first leaves 0.2.
    if (!want) d->levelAtUnmute = d->level;
    return call.Result(S_OK);
  }

  HRESULT STDMETHODCALLTYPE GetMute(BOOL* mute) override {
    Call call(Op("GetMute"), Call::kMethod);
    if (call.Skip()) return call.Hr();
    if (!mute) return call.Result(E_POINTER);
    State& s = GetState();
    Lock lock(s.mu);
    const Device* d = s.FindDeviceLocked(id_);
    if (!Active(d)) return call.Result(kDeviceInvalidated);
    *mute = d->muted ? TRUE : FALSE;
    return call.Result(S_OK);
  }

  HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT*, UINT*) override {
    return NotImplemented("GetVolumeStepInfo");
  }
  HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID) override {
    return NotImplemented("VolumeStepUp");
  }
  HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID) override {
    return NotImplemented("VolumeStepDown");
  }
  HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override {
    return NotImplemented("QueryHardwareSupport");
  }
  HRESULT STDMETHODCALLTYPE GetVolumeRange(float*, float*, float*) override {
    return NotImplemented("GetVolumeRange");
  }

 private:
  // Shared ending for the methods the simulation does not support. The Call is made under the
  // method's own name, and the out-parameters are left untouched.
  HRESULT NotImplemented(const char* method) {
    Call call(Op(method), Call::kMethod);
    return call.Result(E_NOTIMPL);
  }

  const std::u16string id_;
};

class MMDevice : public Object<IMMDevice, Iface::Device> {
 public:
  explicit MMDevice(std::u16string id) : id_(std::move(id)) {}

  // The class context and activation parameters are ignored. The device is checked before the
  // interface, so an unknown iid on an inactive device gives kDeviceInvalidated, not
  // E_NOINTERFACE.
  HRESULT STDMETHODCALLTYPE Activate(REFIID iid, DWORD, PROPVARIANT*, void** object) override {
    Call call(Op("Activate"), Call::kMethod);
    if (object) *object = nullptr;
    if (call.Skip()) return call.Hr();
    if (!object) return call.Result(E_POINTER);
    {
      // The qualifier is needed: inside this class the plain name GetState finds the method below,
      // which hides the function that returns the shared state.
      State& s = detail::GetState();
      Lock lock(s.mu);
      if (!Active(s.FindDeviceLocked(id_))) return call.Result(kDeviceInvalidated);
    }
    // The endpoint volume is the only interface offered. The cast below fixes the interface
    // pointer before it turns into void*, since the caller will read it back as exactly that type.
    if (iid != kIidEndpointVolume) return call.Result(E_NOINTERFACE);
    *object = static_cast<IAudioEndpointVolume*>(new EndpointVolume(id_));
    return call.Result(S_OK);
  }

  HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD access, IPropertyStore** store) override {
    Call call(Op("OpenPropertyStore"), Call::kMethod);
    if (store) *store = nullptr;
    if (call.Skip()) return call.Hr();
    if (!store) return call.Result(E_POINTER);
    // Existence is enough here, unlike in Activate, so the name of an inactive device can still be
    // read.
    if (!Exists()) return call.Result(kDeviceInvalidated);
    if (access != STGM_READ) return call.Result(kAccessDenied);
    *store = new PropertyStore(id_);
    return call.Result(S_OK);
  }

  HRESULT STDMETHODCALLTYPE GetId(LPWSTR* id) override {
    Call call(Op("GetId"), Call::kMethod);
    if (call.Skip()) return call.Hr();
    if (!id) return call.Result(E_POINTER);
    if (!Exists()) return call.Result(kDeviceInvalidated);
    *id = TaskMemCopy(id_);
    // A null copy is reported as out of memory, so a successful result comes with a text the
    // caller must free.
    return call.Result(*id ? S_OK : E_OUTOFMEMORY);
  }

  HRESULT STDMETHODCALLTYPE GetState(DWORD* state) override {
    Call call(Op("GetState"), Call::kMethod);
    if (call.Skip()) return call.Hr();
    if (!state) return call.Result(E_POINTER);
    State& s = detail::GetState();
    Lock lock(s.mu);
    const Device* d = s.FindDeviceLocked(id_);
    // Being inactive is an answer here and not a failure; only a device that is gone has no state
    // to report.
    if (!d) return call.Result(kDeviceInvalidated);
    *state = d->state;
    return call.Result(S_OK);
  }

 private:
  // The lock is released on return, so the answer can be outdated at once. That is harmless for
  // its callers: they go on with the id alone and keep no pointer to the device.
  bool Exists() {
    State& s = detail::GetState();
    Lock lock(s.mu);
    return s.FindDeviceLocked(id_) != nullptr;
  }

  const std::u16string id_;
};

// Placed after MMDevice because creating one needs the complete class. It does not check the id;
// an object for a vanished device reports that when it is used.
IMMDevice* NewDevice(const std::u16string& id) { return new MMDevice(id); }

class DeviceEnumerator : public Object<IMMDeviceEnumerator, Iface::DeviceEnumerator> {
 public:
  HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow flow, DWORD stateMask,
                                               IMMDeviceCollection** devices) override {
    Call call(Op("EnumAudioEndpoints"), Call::kMethod);
    if (devices) *devices = nullptr;
    if (call.Skip()) return call.Hr();
    if (!devices) return call.Result(E_POINTER);
    // Bits outside the known states are refused: 0x9 passes, 0x10 does not. A mask of 0 passes
    // too, but matches no device and gives an empty collection with S_OK.
    if (flow < eRender || flow > eAll || (stateMask & ~DEVICE_STATEMASK_ALL) != 0) {
      return call.Result(E_INVALIDARG);
    }
    std::vector<std::u16string> ids;
    {
      State& s = GetState();
      Lock lock(s.mu);
      for (const auto& d : s.devices) {
        // With the mask 0x9, an unplugged device (0x8) is taken because 0x8 & 0x9 is nonzero, and
        // a disabled one (0x2) is left out. The ids keep the order of the device list.
        if ((flow == eAll || d.flow == flow) && (d.state & stateMask) != 0) ids.push_back(d.id);
      }
    }
    *devices = new DeviceCollection(std::move(ids));
    return call.Result(S_OK);
  }

  HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole role,
                                                    IMMDevice** endpoint) override {
    Call call(Op("GetDefaultAudioEndpoint"), Call::kMethod);
    if (endpoint) *endpoint = nullptr;
    if (call.Skip()) return call.Hr();
    if (!endpoint) return call.Result(E_POINTER);
    // eAll is refused because a default has one direction. The role check also protects the array
    // access below, where role is the index.
    if (flow < eRender || flow > eCapture || role < eConsole || role > eCommunications) {
      return call.Result(E_INVALIDARG);
    }
    std::u16string id;
    {
      State& s = GetState();
      Lock lock(s.mu);
      const Device* d = s.FindDeviceLocked(s.defaults[role]);
      // Defaults are stored per role and not per direction. If the role names a capture device,
      // asking for eRender gives kNotFound, as does an inactive or missing default; no other
      // device is tried in its place.
      if (!Active(d) || d->flow != flow) return call.Result(kNotFound);
      // Copied while the lock is held, because d points into the shared device list and must not
      // be used after the block.
      id = d->id;
    }
    *endpoint = NewDevice(id);
    return call.Result(S_OK);
  }

  HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR id, IMMDevice** device) override {
    Call call(Op("GetDevice"), Call::kMethod);
    if (device) *device = nullptr;
    if (call.Skip()) return call.Hr();
    if (!device || !id) return call.Result(E_POINTER);
    {
      State& s = GetState();
      Lock lock(s.mu);
      // A device in any state is found, so a caller that needs an active one has to ask GetState.
      // An unknown id is kNotFound here, while a device lost later gives kDeviceInvalidated.
      if (!s.FindDeviceLocked(id)) return call.Result(kNotFound);
    }
    *device = NewDevice(id);
    return call.Result(S_OK);
  }

  // No client is stored, so a change of devices or defaults is never announced; callers have to
  // ask again.
  HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient*) override {
    Call call(Op("RegisterEndpointNotificationCallback"), Call::kMethod);
    return call.Result(E_NOTIMPL);
  }

  HRESULT STDMETHODCALLTYPE
  UnregisterEndpointNotificationCallback(IMMNotificationClient*) override {
    Call call(Op("UnregisterEndpointNotificationCallback"), Call::kMethod);
    return call.Result(E_NOTIMPL);
  }
};

}  // namespace

// The only function here visible to other source files. The classes stay in the unnamed namespace,
// so the rest of the simulation handles them through their interfaces.
IMMDeviceEnumerator* NewDeviceEnumerator() { return new DeviceEnumerator; }

}  // namespace winsim::detail
