// winsim_control.node: the simulation's control functions (winsim/sim.h) and the Node-API
// fault controls, for the JavaScript suites. Same names in lowerCamelCase, plain JS values.
#include <napi.h>
#include <winsim/sim.h>

#include <cmath>
#include <limits>
#include <string>

#include "napifault.h"

namespace {

using namespace winsim;

// Throws a C++ exception that node-addon-api turns into a JavaScript TypeError once it leaves the
// control function. Being noreturn, it can end functions such as Role and Flow, which return a
// value on their other paths and need no return after it.
[[noreturn]] void Bad(const Napi::Env& env, const std::string& what) {
  throw Napi::TypeError::New(env, what);
}

// Reading past the passed arguments gives undefined, so an omitted argument and an explicit
// undefined are the same here. null counts as given and goes on to the type check, which rejects
// it.
bool Given(const Napi::CallbackInfo& info, size_t i) { return !info[i].IsUndefined(); }

// Nothing is coerced: the number 5 throws instead of becoming "5". Device ids and names stay in
// UTF-16, the form the simulation takes them in.
std::u16string U16(const Napi::Env& env, const Napi::Value& v, const char* what) {
  if (!v.IsString()) Bad(env, std::string(what) + " must be a string");
  return v.As<Napi::String>().Utf16Value();
}

std::string Utf8(const Napi::Env& env, const Napi::Value& v, const char* what) {
  if (!v.IsString()) Bad(env, std::string(what) + " must be a string");
  return v.As<Napi::String>().Utf8Value();
}

// NaN and the infinities are JavaScript numbers and pass here, so a level may be NaN. Integer is
// the place where they are refused.
double Number(const Napi::Env& env, const Napi::Value& v, const char* what) {
  if (!v.IsNumber()) Bad(env, std::string(what) + " must be a number");
  return v.As<Napi::Number>().DoubleValue();
}

// An integral number within [lo, hi].
int64_t Integer(const Napi::Env& env, const Napi::Value& v, const char* what, double lo,
                double hi) {
  double d = Number(env, v, what);
  // All checks come before the cast, because converting a double that does not fit int64_t is
  // undefined behaviour. With limits 1 and 2147483647, 1.5 fails on trunc, 0 on the lower limit
  // and NaN on isfinite, while 2.0 passes as 2.
  if (!std::isfinite(d) || std::trunc(d) != d || d < lo || d > hi) {
    Bad(env, std::string(what) + " must be an integer in range");
  }
  return static_cast<int64_t>(d);
}

bool Boolean(const Napi::Env& env, const Napi::Value& v, const char* what) {
  if (!v.IsBoolean()) Bad(env, std::string(what) + " must be a boolean");
  return v.As<Napi::Boolean>().Value();
}

// 2^32 - 1, which a double holds exactly, as it does the int limit below, so comparisons with
// either limit are exact.
constexpr double kU32Max = 4294967295.0;
constexpr double kIntMax = std::numeric_limits<int>::max();
// The largest doubles that still fit int64_t.
constexpr double kI64Min = -9223372036854775808.0;
// 2^63 - 1024. Doubles just below 2^63 lie 1024 apart, so the next one up is 2^63 itself, which
// int64_t cannot hold.
constexpr double kI64Max = 9223372036854774784.0;

DWORD ThreadId(const Napi::Env& env, const Napi::Value& v) {
  return static_cast<DWORD>(Integer(env, v, "thread id", 0, kU32Max));
}

// Serves both virtual keys and modifier masks, so the caller passes the word for the error
// message.
UINT Key(const Napi::Env& env, const Napi::Value& v, const char* what) {
  return static_cast<UINT>(Integer(env, v, what, 0, kU32Max));
}

// Negative values are accepted. A JavaScript number holds every integer only up to 2^53, so beyond
// 9007199254740992 ns, about 104 days, a value may already have been rounded before it arrives.
int64_t Nanoseconds(const Napi::Env& env, const Napi::Value& v) {
  return Integer(env, v, "ns", kI64Min, kI64Max);
}

ERole Role(const Napi::Env& env, const Napi::Value& v) {
  if (v.IsNumber()) return static_cast<ERole>(Integer(env, v, "role", 0, 2));
  std::string s = v.IsString() ? v.As<Napi::String>().Utf8Value() : "";
  if (s == "console") return eConsole;
  if (s == "multimedia") return eMultimedia;
  if (s == "communications") return eCommunications;
  Bad(env, "role must be 'console', 'multimedia', 'communications' or 0..2");
}

// Numbers may be any 32-bit value, not just the four named states, so a suite can also pass
// combined bits or a state that has no name.
DWORD DeviceState(const Napi::Env& env, const Napi::Value& v) {
  if (v.IsNumber()) return static_cast<DWORD>(Integer(env, v, "state", 0, kU32Max));
  std::string s = v.IsString() ? v.As<Napi::String>().Utf8Value() : "";
  if (s == "active") return DEVICE_STATE_ACTIVE;
  if (s == "disabled") return DEVICE_STATE_DISABLED;
  if (s == "notpresent") return DEVICE_STATE_NOTPRESENT;
  if (s == "unplugged") return DEVICE_STATE_UNPLUGGED;
  Bad(env, "state must be 'active', 'disabled', 'notpresent', 'unplugged' or a number");
}

// The reverse of DeviceState. The result is a string or a number: DEVICE_STATE_DISABLED (2) gives
// 'disabled', while 3, two bits at once, has no name and comes back as 3. Both forms are accepted
// again by DeviceState.
Napi::Value StateToJs(const Napi::Env& env, DWORD state) {
  switch (state) {
    case DEVICE_STATE_ACTIVE: return Napi::String::New(env, "active");
    case DEVICE_STATE_DISABLED: return Napi::String::New(env, "disabled");
    case DEVICE_STATE_NOTPRESENT: return Napi::String::New(env, "notpresent");
    case DEVICE_STATE_UNPLUGGED: return Napi::String::New(env, "unplugged");
    default: return Napi::Number::New(env, state);
  }
}

// eAll has no name here, since a device has one direction; it is a value for queries.
EDataFlow Flow(const Napi::Env& env, const Napi::Value& v) {
  std::string s = v.IsString() ? v.As<Napi::String>().Utf8Value() : "";
  if (s == "render") return eRender;
  if (s == "capture") return eCapture;
  Bad(env, "flow must be 'render' or 'capture'");
}

NameKind Kind(const Napi::Env& env, const Napi::Value& v) {
  std::string s = v.IsString() ? v.As<Napi::String>().Utf8Value() : "";
  if (s == "text") return NameKind::Text;
  if (s == "empty") return NameKind::Empty;
  if (s == "nottext") return NameKind::NotText;
  Bad(env, "nameKind must be 'text', 'empty' or 'nottext'");
}

// Without a default label, a compiler that checks switches can warn when NameKind gains a value.
// The return after the switch is reached just for values outside the enumeration. The names must
// match those Kind accepts.
const char* KindName(NameKind kind) {
  switch (kind) {
    case NameKind::Text: return "text";
    case NameKind::Empty: return "empty";
    case NameKind::NotText: return "nottext";
  }
  return "";
}

// 'sta' and 'mta' are also the words JsComInitialize takes; 'none' is an answer only and is
// refused there.
const char* ApartmentName(Apartment a) {
  switch (a) {
    case Apartment::None: return "none";
    case Apartment::SingleThreaded: return "sta";
    case Apartment::MultiThreaded: return "mta";
  }
  return "";
}

// Uses the keys and value forms JsAddDevice reads, so a returned object can be changed and passed
// back to addDevice. The level is a float widened to double: a level given as 0.1 reads back as
// 0.10000000149011612, so suites should compare with a tolerance or use fractions such as 0.25.
Napi::Object DeviceToJs(const Napi::Env& env, const Device& d) {
  Napi::Object o = Napi::Object::New(env);
  o.Set("id", Napi::String::New(env, d.id));
  o.Set("name", Napi::String::New(env, d.name));
  o.Set("flow", Napi::String::New(env, d.flow == eCapture ? "capture" : "render"));
  o.Set("state", StateToJs(env, d.state));
  o.Set("level", Napi::Number::New(env, static_cast<double>(d.level)));
  o.Set("muted", Napi::Boolean::New(env, d.muted));
  o.Set("nameKind", Napi::String::New(env, KindName(d.nameKind)));
  return o;
}

// HRESULTs go to JS unsigned, so they compare equal to hex literals such as 0x80010106.
Napi::Value HrToJs(const Napi::Env& env, HRESULT hr) {
  // The step through uint32_t drops the sign. A direct cast to double would turn 0x80010106 into
  // -2147417850 instead of 2147549446.
  return Napi::Number::New(env, static_cast<double>(static_cast<uint32_t>(hr)));
}

// The double is exact up to 2^53; a larger count would be rounded.
Napi::Value Count(const Napi::Env& env, uint64_t n) {
  return Napi::Number::New(env, static_cast<double>(n));
}

// ---- Audio system ------------------------------------------------------------------------

Napi::Value JsReset(const Napi::CallbackInfo& info) {
  Reset();
  return info.Env().Undefined();
}

Napi::Value JsClearDevices(const Napi::CallbackInfo& info) {
  ClearDevices();
  return info.Env().Undefined();
}

// id and name are required; the other fields keep the defaults of Device when undefined. A field
// set to null is not undefined and throws. All fields are converted before AddDevice runs, so a
// bad one adds nothing.
Napi::Value JsAddDevice(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (!info[0].IsObject()) Bad(env, "device must be an object");
  Napi::Object o = info[0].As<Napi::Object>();
  Device d;
  d.id = U16(env, o.Get("id"), "id");
  d.name = U16(env, o.Get("name"), "name");
  if (!o.Get("flow").IsUndefined()) d.flow = Flow(env, o.Get("flow"));
  if (!o.Get("state").IsUndefined()) d.state = DeviceState(env, o.Get("state"));
  if (!o.Get("level").IsUndefined())
    d.level = static_cast<float>(Number(env, o.Get("level"), "level"));
  if (!o.Get("muted").IsUndefined()) d.muted = Boolean(env, o.Get("muted"), "muted");
  if (!o.Get("nameKind").IsUndefined()) d.nameKind = Kind(env, o.Get("nameKind"));
  return Napi::Boolean::New(env, AddDevice(d));
}

Napi::Value JsRemoveDevice(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  return Napi::Boolean::New(env, RemoveDevice(U16(env, info[0], "id")));
}

Napi::Value JsSetDeviceState(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  // C++ does not fix which of the two arguments is converted first, so when both are wrong either
  // message may be thrown. SetDeviceState is not reached in that case.
  return Napi::Boolean::New(env,
                            SetDeviceState(U16(env, info[0], "id"), DeviceState(env, info[1])));
}

Napi::Value JsSetDefault(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  // The role comes first and the id second, unlike the device setters, which start with the id.
  return Napi::Boolean::New(env, SetDefault(Role(env, info[0]), U16(env, info[1], "id")));
}

Napi::Value JsGetDefault(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  return Napi::String::New(env, Default(Role(env, info[0])));
}

Napi::Value JsGetDevice(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  auto d = GetDevice(U16(env, info[0], "id"));
  // An unknown id gives null rather than an exception, so a suite can test for a device's absence.
  // The check must precede the dereference below.
  if (!d) return env.Null();
  return DeviceToJs(env, *d);
}

Napi::Value JsDevices(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  // auto makes a copy, so the array's length and its elements come from one list.
  auto all = Devices();
  Napi::Array a = Napi::Array::New(env, all.size());
  for (size_t i = 0; i < all.size(); ++i) a.Set(static_cast<uint32_t>(i), DeviceToJs(env, all[i]));
  return a;
}

Napi::Value JsSetLevel(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::u16string id = U16(env, info[0], "id");
  // The level is not limited to 0..1 here: 1.5 or NaN goes on to SetLevel as it is. The id has
  // been checked by now, so its error wins when both arguments are wrong.
  auto level = static_cast<float>(Number(env, info[1], "level"));
  return Napi::Boolean::New(env, SetLevel(id, level));
}

Napi::Value JsSetMuted(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  return Napi::Boolean::New(env, SetMuted(U16(env, info[0], "id"), Boolean(env, info[1], "muted")));
}

Napi::Value JsSetPolicyConfigAvailable(const Napi::CallbackInfo& info) {
  // While this is false, the endpoint layer's SetDefaultEndpointById returns REGDB_E_CLASSNOTREG,
  // as endpoint_test.cpp checks.
  SetPolicyConfigAvailable(Boolean(info.Env(), info[0], "available"));
  return info.Env().Undefined();
}

Napi::Value JsLastPolicyConfigId(const Napi::CallbackInfo& info) {
  return Napi::String::New(info.Env(), LastPolicyConfigId());
}

// ---- Faults and counters -----------------------------------------------------------------

Napi::Value JsFailCall(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::string op = Utf8(env, info[0], "op");
  // nth counts from 1, so 0 is refused here instead of reaching FailCall.
  int nth = static_cast<int>(Integer(env, info[1], "nth", 1, kIntMax));
  // Either form of a 32-bit code: -2147467259 or 0x80004005.
  int64_t hr = Integer(env, info[2], "hr", -2147483648.0, kU32Max);
  // The && keeps an omitted argument away from Boolean, which would reject undefined. Leaving it
  // out means false.
  bool perform = Given(info, 3) && Boolean(env, info[3], "perform");
  // The cast to uint32_t wraps modulo 2^32, so both accepted forms meet: -2147467259 becomes
  // 2147500037, which is 0x80004005, and the last cast makes that E_FAIL.
  FailCall(op, nth, static_cast<HRESULT>(static_cast<uint32_t>(hr)), perform);
  return env.Undefined();
}

Napi::Value JsHoldCall(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  // All three arguments are converted before HoldCall starts, so one that throws leaves nothing
  // held. A hold of 0 ms is allowed; nth starts at 1 as in failCall.
  HoldCall(Utf8(env, info[0], "op"), static_cast<int>(Integer(env, info[1], "nth", 1, kIntMax)),
           static_cast<int>(Integer(env, info[2], "ms", 0, kIntMax)));
  return env.Undefined();
}

Napi::Value JsClearFaults(const Napi::CallbackInfo& info) {
  // Concerns the simulation's faults. Those armed with napiFail are kept in the napifault state
  // and are cleared with napiClearFaults.
  ClearFaults();
  return info.Env().Undefined();
}

Napi::Value JsCallCount(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  return Count(env, CallCount(Utf8(env, info[0], "op")));
}

Napi::Value JsLiveObjects(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  // Kept signed, unlike the counters that go through Count, so a count below zero would show as
  // negative and not as a huge number.
  int64_t n = Given(info, 0) ? LiveObjects(Utf8(env, info[0], "iface")) : LiveObjects();
  return Napi::Number::New(env, static_cast<double>(n));
}

Napi::Value JsLiveAllocations(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), static_cast<double>(LiveAllocations()));
}

// ---- COM ---------------------------------------------------------------------------------

DWORD ThreadArg(const Napi::CallbackInfo& info, size_t i) {
  // The default is the thread running this call. In a worker that is the worker's own thread, so
  // asking about another thread needs its id, as currentThreadId gives it there.
  return Given(info, i) ? ThreadId(info.Env(), info[i]) : GetCurrentThreadId();
}

Napi::Value JsComInitDepth(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), ComInitDepth(ThreadArg(info, 0)));
}

Napi::Value JsComApartment(const Napi::CallbackInfo& info) {
  return Napi::String::New(info.Env(), ApartmentName(ComApartment(ThreadArg(info, 0))));
}

Napi::Value JsComInitialize(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::string model = Utf8(env, info[0], "model");
  DWORD coInit;
  if (model == "sta") {
    coInit = COINIT_APARTMENTTHREADED;
  } else if (model == "mta") {
    coInit = COINIT_MULTITHREADED;
  } else {
    // Bad does not return, so coInit has a value whenever the call below is reached.
    Bad(env, "model must be 'sta' or 'mta'");
  }
  // Acts on the calling thread and hands the result back instead of throwing. By COM's rules S_OK
  // and S_FALSE (1) each need a matching comUninitialize on the same thread, while
  // RPC_E_CHANGED_MODE, 2147549446 in JavaScript, must not get one.
  return HrToJs(env, CoInitializeEx(nullptr, coInit));
}

Napi::Value JsComUninitialize(const Napi::CallbackInfo& info) {
  // COM counts per thread, so this has to run in the same worker that called comInitialize.
  CoUninitialize();
  return info.Env().Undefined();
}

Napi::Value JsUseWithoutComCount(const Napi::CallbackInfo& info) {
  return Count(info.Env(), UseWithoutComCount());
}

Napi::Value JsUnbalancedUninitCount(const Napi::CallbackInfo& info) {
  return Count(info.Env(), UnbalancedUninitCount());
}

Napi::Value JsOutlivedApartmentCount(const Napi::CallbackInfo& info) {
  return Count(info.Env(), OutlivedApartmentCount());
}

Napi::Value JsOpenComInits(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), OpenComInits());
}

// ---- Threads, hotkeys, queues ------------------------------------------------------------

Napi::Value JsCurrentThreadId(const Napi::CallbackInfo& info) {
  // The Windows thread id, which the thread arguments here expect. It is not the threadId of
  // Node's worker_threads.
  return Napi::Number::New(info.Env(), GetCurrentThreadId());
}

Napi::Value JsHotKeyHolder(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  UINT vk = Key(env, info[0], "vk");
  // Leaving out mods asks for the key with no modifiers.
  UINT mods = Given(info, 1) ? Key(env, info[1], "mods") : 0;
  return Napi::Number::New(env, HotKeyHolder(vk, mods));
}

Napi::Value JsHoldHotKeyExternally(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  UINT vk = Key(env, info[0], "vk");
  return Napi::Boolean::New(env, HoldHotKeyExternally(vk, Boolean(env, info[1], "hold")));
}

Napi::Value JsPressKey(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  // Read before the key, so if both arguments are wrong the message is about repeat.
  const bool repeat = Given(info, 1) && Boolean(env, info[1], "repeat");
  return Napi::Boolean::New(env, PressKey(Key(env, info[0], "vk"), repeat));
}

// A message of any kind to a thread, as another thread of the process would post it.
Napi::Value JsPostThreadMessage(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  const DWORD tid = ThreadId(env, info[0]);
  // All four arguments are required. The limit of 2147483647 fits UINT, WPARAM and LPARAM in
  // 32-bit and 64-bit builds alike, so no value changes in the casts; negative values and larger
  // handles cannot be sent. Message 18, for example, is WM_QUIT.
  const UINT message = static_cast<UINT>(Integer(env, info[1], "message", 0, kIntMax));
  const WPARAM wParam = static_cast<WPARAM>(Integer(env, info[2], "wParam", 0, kIntMax));
  const LPARAM lParam = static_cast<LPARAM>(Integer(env, info[3], "lParam", 0, kIntMax));
  // Windows refuses the post for a thread that has no message queue yet, so a suite can ask
  // hasQueue first. Comparing with FALSE turns the int-sized BOOL into a real bool.
  return Napi::Boolean::New(env, PostThreadMessageA(tid, message, wParam, lParam) != FALSE);
}

Napi::Value JsHasQueue(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  return Napi::Boolean::New(env, HasQueue(ThreadId(env, info[0])));
}

Napi::Value JsWaitIdle(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  DWORD tid = ThreadId(env, info[0]);
  // The wait is a plain call on the JavaScript thread, whose event loop stands still until it
  // returns. Callbacks due on this thread do not run meanwhile. Without an argument the limit is
  // 30 seconds; 0 is accepted.
  int timeout =
      Given(info, 1) ? static_cast<int>(Integer(env, info[1], "timeoutMs", 0, kIntMax)) : 30000;
  return Napi::Boolean::New(env, WaitIdle(tid, timeout));
}

Napi::Value JsThreadAlive(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  return Napi::Boolean::New(env, ThreadAlive(ThreadId(env, info[0])));
}

Napi::Value JsLiveThreads(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), LiveThreads());
}

// ---- Clock -------------------------------------------------------------------------------

Napi::Value JsUseManualClock(const Napi::CallbackInfo& info) {
  // Without an argument the manual clock starts at 0 ns.
  UseManualClock(Given(info, 0) ? Nanoseconds(info.Env(), info[0]) : 0);
  return info.Env().Undefined();
}

Napi::Value JsUseRealClock(const Napi::CallbackInfo& info) {
  UseRealClock();
  return info.Env().Undefined();
}

Napi::Value JsSetClock(const Napi::CallbackInfo& info) {
  SetClock(Nanoseconds(info.Env(), info[0]));
  return info.Env().Undefined();
}

Napi::Value JsAdvanceClock(const Napi::CallbackInfo& info) {
  // Takes a difference, where setClock takes an absolute time.
  AdvanceClock(Nanoseconds(info.Env(), info[0]));
  return info.Env().Undefined();
}

Napi::Value JsClockNow(const Napi::CallbackInfo& info) {
  // Times beyond 2^53 ns are rounded: 9007199254740993 reads as 9007199254740992.
  return Napi::Number::New(info.Env(), static_cast<double>(ClockNow()));
}

// ---- Node-API faults ---------------------------------------------------------------------

Napi::Value JsNapiFail(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::string name = Utf8(env, info[0], "name");
  // The name is not checked against the wrappers in wrap.cpp, so a misspelt one is armed without
  // complaint and no wrapper there matches it. napifault_arm stores its own copy, so the local
  // string may go when this returns.
  napifault_arm(name.c_str(), static_cast<int>(Integer(env, info[1], "nth", 1, kIntMax)));
  return env.Undefined();
}

Napi::Value JsNapiClearFaults(const Napi::CallbackInfo& info) {
  napifault_clear();
  return info.Env().Undefined();
}

Napi::Value JsNapiCallCount(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  // The temporary string lives until the end of the whole expression, so its c_str() stays valid
  // during the call. A name not called since the last clear gives 0.
  return Count(env, napifault_count(Utf8(env, info[0], "name").c_str()));
}

// Builds the exports from a table, so a new control function needs a row here to be seen from
// JavaScript. The table may be local: what is handed on are function pointers and string literals,
// which outlive it.
Napi::Object Init(Napi::Env env, Napi::Object exports) {
  struct Entry {
    const char* name;
    Napi::Value (*fn)(const Napi::CallbackInfo&);
  };
  const Entry entries[] = {
      {"reset", JsReset},
      {"clearDevices", JsClearDevices},
      {"addDevice", JsAddDevice},
      {"removeDevice", JsRemoveDevice},
      {"setDeviceState", JsSetDeviceState},
      {"setDefault", JsSetDefault},
      {"getDefault", JsGetDefault},
      {"getDevice", JsGetDevice},
      {"devices", JsDevices},
      {"setLevel", JsSetLevel},
      {"setMuted", JsSetMuted},
      {"setPolicyConfigAvailable", JsSetPolicyConfigAvailable},
      {"lastPolicyConfigId", JsLastPolicyConfigId},
      {"failCall", JsFailCall},
      {"holdCall", JsHoldCall},
      {"clearFaults", JsClearFaults},
      {"callCount", JsCallCount},
      {"liveObjects", JsLiveObjects},
      {"liveAllocations", JsLiveAllocations},
      {"comInitDepth", JsComInitDepth},
      {"comApartment", JsComApartment},
      {"comInitialize", JsComInitialize},
      {"comUninitialize", JsComUninitialize},
      {"useWithoutComCount", JsUseWithoutComCount},
      {"unbalancedUninitCount", JsUnbalancedUninitCount},
      {"outlivedApartmentCount", JsOutlivedApartmentCount},
      {"openComInits", JsOpenComInits},
      {"currentThreadId", JsCurrentThreadId},
      {"hotKeyHolder", JsHotKeyHolder},
      {"holdHotKeyExternally", JsHoldHotKeyExternally},
      {"pressKey", JsPressKey},
      {"postThreadMessage", JsPostThreadMessage},
      {"hasQueue", JsHasQueue},
      {"waitIdle", JsWaitIdle},
      {"threadAlive", JsThreadAlive},
      {"liveThreads", JsLiveThreads},
      {"useManualClock", JsUseManualClock},
      {"useRealClock", JsUseRealClock},
      {"setClock", JsSetClock},
      {"advanceClock", JsAdvanceClock},
      {"clockNow", JsClockNow},
      {"napiFail", JsNapiFail},
      {"napiClearFaults", JsNapiClearFaults},
      {"napiCallCount", JsNapiCallCount},
  };
  // The name is passed twice, as the property key and as the function's own name, which is what
  // JavaScript stack traces show.
  for (const auto& e : entries) exports.Set(e.name, Napi::Function::New(env, e.fn, e.name));
  exports.Set("speakersId", Napi::String::New(env, std::u16string(kSpeakersId)));
  exports.Set("externalHolder", Napi::Number::New(env, kExternalHolder));
  return exports;
}

}  // namespace

// Init runs for each Node environment that loads the addon, so the main thread and every worker
// that loads it get their own exports. The napifault state behind them is a single static object
// that they share.
NODE_API_MODULE(winsim_control, Init)
