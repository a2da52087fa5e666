// Stand-in for the Windows base headers on Linux: the types, constants
// and functions of Win32 and COM that quillfen uses, and nothing more. The implementation is
// the in-process simulation in libwinsim.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef WINSIM_API
// Default visibility keeps the functions exported even if the library is built with hidden
// symbols. The guard lets a build supply its own definition first.
#define WINSIM_API __attribute__((visibility("default")))
#endif

#define STDMETHODCALLTYPE
#define WINAPI

// An int rather than bool: Win32's GetMessage has a third outcome, -1 for an error, which bool
// would turn into true.
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
// Windows' LONG has 32 bits, while long has 64 on 64-bit Linux. The fixed-width type keeps
// structure layouts and the sign of HRESULT values right.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int64_t LONGLONG;
typedef float FLOAT;
typedef int32_t HRESULT;
typedef void* LPVOID;
typedef void* HANDLE;
// Pointer-sized, as is LPARAM, so a message can carry an address.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef struct HWND__* HWND;

// Windows' WCHAR is a UTF-16 code unit; wchar_t is 32 bits here, so the simulation uses char16_t.
typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;

#define TRUE 1
#define FALSE 0

// Both views share the same 64 bits. With LowPart first this matches a little-endian machine:
// QuadPart 0x100000002 reads as HighPart 1 and LowPart 2.
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};

struct POINT {
  LONG x;
  LONG y;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

// Result codes.
#define S_OK ((HRESULT)0)
// A positive code, so SUCCEEDED accepts it although it differs from S_OK.
#define S_FALSE ((HRESULT)1)
// The cast matters for the failure codes: 0x80004001L is a positive number where long has 64 bits,
// and becomes -2147467263 only as a 32-bit HRESULT. Without it, comparing with a returned HRESULT
// would fail.
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
// Codes of the form 0x8007xxxx carry a Win32 error in the low 16 bits: 0x57 is 87,
// ERROR_INVALID_PARAMETER.
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)
// Only the sign decides, so success codes such as S_FALSE pass as well.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// Last-error values.
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INVALID_THREAD_ID 1444L
#define ERROR_HOTKEY_ALREADY_REGISTERED 1409L

// Messages and keys.
#define WM_QUIT 0x0012
#define WM_USER 0x0400
#define WM_HOTKEY 0x0312
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
// Combined with the modifiers given to RegisterHotKey; the auto-repeat of a held key then produces
// no further WM_HOTKEY.
#define MOD_NOREPEAT 0x4000
#define VK_VOLUME_MUTE 0xAD
#define VK_VOLUME_DOWN 0xAE
#define VK_VOLUME_UP 0xAF

// COM identities.
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef const GUID* LPCGUID;

// Compares by value, so two separately defined constants with the same contents name the same
// interface or class.
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

struct IUnknown {
  // On success the object comes back with a reference of its own, which the caller gives up with
  // Release.
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;
};

enum COINIT {
  COINIT_MULTITHREADED = 0x0,
  COINIT_APARTMENTTHREADED = 0x2,
};

enum CLSCTX {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_INPROC_HANDLER = 0x2,
  CLSCTX_LOCAL_SERVER = 0x4,
  CLSCTX_REMOTE_SERVER = 0x10,
  // The four contexts above combined: 0x1 + 0x2 + 0x4 + 0x10 = 0x17.
  CLSCTX_ALL = 0x17,
};

#define STGM_READ 0x00000000L

// Property values.
typedef uint16_t VARTYPE;
enum VARENUM {
  VT_EMPTY = 0,
  VT_UI4 = 19,
  VT_LPWSTR = 31,
};

// vt says which union member is valid and must be checked before reading one. ulVal fills only
// four bytes, so on a 64-bit build reading pwszVal after a VT_UI4 gives a meaningless pointer.
struct PROPVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    ULONG ulVal;
    LPWSTR pwszVal;
  };
};
typedef const PROPVARIANT& REFPROPVARIANT;

// A property is identified by both parts together; keys that share fmtid differ in pid.
struct PROPERTYKEY {
  GUID fmtid;
  DWORD pid;
};
typedef const PROPERTYKEY& REFPROPERTYKEY;

extern "C" {
WINSIM_API HRESULT CoInitialize(LPVOID reserved);
WINSIM_API HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
// Balances one successful CoInitialize or CoInitializeEx on the same thread. S_FALSE counts as
// successful and needs its own call.
WINSIM_API void CoUninitialize();
WINSIM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID iid,
                                    LPVOID* object);
WINSIM_API LPVOID CoTaskMemAlloc(size_t bytes);
WINSIM_API void CoTaskMemFree(LPVOID block);
WINSIM_API HRESULT PropVariantClear(PROPVARIANT* value);

WINSIM_API BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk);
WINSIM_API BOOL UnregisterHotKey(HWND window, int id);
WINSIM_API BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
WINSIM_API BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
WINSIM_API BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
WINSIM_API DWORD GetCurrentThreadId();
WINSIM_API DWORD GetLastError();

WINSIM_API BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
// Gives ticks per second; a difference of two counter values divided by it is a time in seconds.
WINSIM_API BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
}
