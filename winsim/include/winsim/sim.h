// Control of the simulated Windows platform, for tests: the audio devices behind Core Audio,
// fault injection, counters, hotkeys and message queues, and the clock.
//
// Every function is thread-safe. State is process-wide and shared by every library that links
// libwinsim, so a test addon sees the very devices that quillfen.node sees.
#pragma once

#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace winsim {

// What the friendly-name property of a device holds.
enum class NameKind {
  Text,     // VT_LPWSTR with the name
  Empty,    // VT_EMPTY
  NotText,  // VT_UI4: a value of another type
};

struct Device {
  std::u16string id;
  std::u16string name;
  EDataFlow flow = eRender;
  DWORD state = DEVICE_STATE_ACTIVE;
  float level = 1.0f;
  bool muted = false;
  NameKind nameKind = NameKind::Text;
  // The level it had when SetMute last unmuted it: what was heard first.
  std::optional<float> levelAtUnmute;
};

// ---- Audio system ----------------------------------------------------------------------

// Back to the start state: one active render device "Speakers" (id kSpeakersId, level 1.0,
// not muted), the default for every role; the policy-config class present; no faults; call
// counts and the counts of COM violations zeroed; the real clock; no externally held hotkeys.
// Live-object and allocation counts are not reset (they are facts about objects that still exist).
WINSIM_API void Reset();
// No devices and no default device for any role.
WINSIM_API void ClearDevices();
// Appends a device; the enumeration order is the order of adding. False if the id exists.
WINSIM_API bool AddDevice(const Device& device);
// Removes a device; a default role that named it names nothing afterwards.
WINSIM_API bool RemoveDevice(const std::u16string& id);
WINSIM_API bool SetDeviceState(const std::u16string& id, DWORD state);
// Makes id the default for role; an empty id leaves the role without a default. False if the
// id names no device.
WINSIM_API bool SetDefault(ERole role, const std::u16string& id);
// The id of the role's default device, empty when there is none.
WINSIM_API std::u16string Default(ERole role);
WINSIM_API std::optional<Device> GetDevice(const std::u16string& id);
WINSIM_API std::vector<Device> Devices();
WINSIM_API bool SetLevel(const std::u16string& id, float level);
WINSIM_API bool SetMuted(const std::u16string& id, bool muted);
// Whether CoCreateInstance knows the policy-config class.
WINSIM_API void SetPolicyConfigAvailable(bool available);
// The id the last set-default-endpoint call received, whole (empty before any call).
WINSIM_API std::u16string LastPolicyConfigId();

WINSIM_API extern const char16_t* const kSpeakersId;  // u"{0.0.0.00000000}.{speakers}"

// ---- Fault injection -------------------------------------------------------------------

// Makes the nth call from now (1 = the next) of the operation op fail: it returns hr (for
// functions that return BOOL or int, the value of hr), interface out-parameters are set to
// null and nothing else happens. With perform set, the call does its work as usual and only
// its result is replaced by hr (so a success code other than S_OK can be given).
//
// Operation names: "CoInitialize", "CoInitializeEx", "CoCreateInstance",
// "CoCreateInstance:MMDeviceEnumerator", "CoCreateInstance:PolicyConfig",
// "<Interface>::<Method>" for every method of the simulated objects (for instance
// "IMMDeviceEnumerator::GetDefaultAudioEndpoint", "IMMDevice::GetId",
// "IAudioEndpointVolume::GetMute", "IPolicyConfig::SetDefaultEndpoint"), "RegisterHotKey",
// "GetMessageA", "PeekMessageA", "PostThreadMessageA".
// Several faults may be armed at once, also for one operation.
WINSIM_API void FailCall(const std::string& op, int nth, HRESULT hr, bool perform = false);
// Holds the thread that makes the nth call of op from now for ms, counted but before the call
// has done anything, so that it loses whatever race it is in. Besides the names above:
// "GetCurrentThreadId", and "ThreadExit" for a thread that is ending and still holds its hotkeys.
WINSIM_API void HoldCall(const std::string& op, int nth, int ms);
// Disarms faults and holds.
WINSIM_API void ClearFaults();

// ---- Counters --------------------------------------------------------------------------

// Calls of op (the names above) since the last Reset, faulted ones included.
// "CoCreateInstance" counts every creation; the ":<Class>" names count those of one class.
WINSIM_API uint64_t CallCount(const std::string& op);
// Objects alive now, of one interface ("IMMDeviceEnumerator", "IMMDeviceCollection",
// "IMMDevice", "IPropertyStore", "IAudioEndpointVolume", "IPolicyConfig"), or of all.
WINSIM_API int64_t LiveObjects(const std::string& iface);
WINSIM_API int64_t LiveObjects();
// Blocks from CoTaskMemAlloc (ids, property texts) not yet freed.
WINSIM_API int64_t LiveAllocations();

// ---- COM per thread --------------------------------------------------------------------

enum class Apartment { None, SingleThreaded, MultiThreaded };

// The number of successful CoInitialize/CoInitializeEx calls on the thread not yet undone by
// CoUninitialize. For a thread that has ended: the number it had when it ended.
WINSIM_API int ComInitDepth(DWORD threadId);
// The sum of ComInitDepth over all threads, ended ones included.
WINSIM_API int OpenComInits();
WINSIM_API Apartment ComApartment(DWORD threadId);
// Method calls made on a simulated object (Release included) by a thread whose COM was not
// initialised at the time of the call.
WINSIM_API uint64_t UseWithoutComCount();
// CoUninitialize calls made on a thread whose COM was not initialised.
WINSIM_API uint64_t UnbalancedUninitCount();
// Objects that were still alive when the apartment that made them ended.
WINSIM_API uint64_t OutlivedApartmentCount();

// ---- Threads, hotkeys and message queues -----------------------------------------------

// The thread that holds the hotkey (modifiers, vk), 0 when none, kExternalHolder when another
// program holds it.
constexpr DWORD kExternalHolder = 0xFFFFFFFFu;
WINSIM_API DWORD HotKeyHolder(UINT vk, UINT modifiers = 0);
// Lets another program hold (or give up) the hotkey vk without modifiers. False when a thread
// of this process holds it.
WINSIM_API bool HoldHotKeyExternally(UINT vk, bool hold);
// A key press: posts WM_HOTKEY (wParam the hotkey id, lParam modifiers | vk << 16) to the
// thread that holds the hotkey vk without modifiers. False when no thread of this process
// holds it. With repeat it is the auto-repeat of a held key, which a hotkey registered with
// MOD_NOREPEAT does not get (false too).
WINSIM_API bool PressKey(UINT vk, bool repeat = false);
// Whether the thread has a message queue (it has made its first message-queue call and has
// not ended).
WINSIM_API bool HasQueue(DWORD threadId);
// Waits until the thread waits in GetMessageA with an empty queue, or has ended. False when
// that did not happen within timeoutMs (a safety net, never a measure of speed).
WINSIM_API bool WaitIdle(DWORD threadId, int timeoutMs = 30000);
// Whether a thread with this id has made a call into the simulation and has not ended.
WINSIM_API bool ThreadAlive(DWORD threadId);
// Threads that have made a call into the simulation and have not ended.
WINSIM_API int LiveThreads();
// Threads of which the simulation keeps a record: the live ones, and those that ended with COM
// still initialised.
WINSIM_API int KnownThreads();

// ---- Clock -----------------------------------------------------------------------------

// QueryPerformanceFrequency is 10 MHz, as on most Windows machines: QueryPerformanceCounter
// counts the clock's nanoseconds / 100. With the manual clock it reports the value set here
// and moves only when told; the real clock is the steady clock.
WINSIM_API void UseManualClock(int64_t startNs = 0);
WINSIM_API void UseRealClock();
WINSIM_API void SetClock(int64_t ns);
WINSIM_API void AdvanceClock(int64_t ns);
WINSIM_API int64_t ClockNow();

}  // namespace winsim
