// Gives back what the statically linked runtime takes at each load and never frees. A host that
// uses the module from workers only loads and unloads it with every worker, and the runtime
// aborts the process once Windows' 1,088 thread-local slots are used up.
#include <windows.h>

// libstdc++'s own clean-up of its reserve for exceptions, which no header declares.
namespace __gnu_cxx {
void __freeres() noexcept;
}

extern "C" DWORD (*__real___imp_TlsAlloc)();

namespace {

// The threads library takes one slot, once, and keeps every thread-local value behind it.
DWORD runtimeSlot = TLS_OUT_OF_INDEXES;

DWORD AllocateRuntimeSlot() { return runtimeSlot = __real___imp_TlsAlloc(); }

__attribute__((destructor)) void ReleaseRuntime() {
  if (runtimeSlot != TLS_OUT_OF_INDEXES) TlsFree(runtimeSlot);
  __gnu_cxx::__freeres();
}

}  // namespace

// The linker's --wrap sends the runtime's TlsAlloc here.
extern "C" {
DWORD (*__wrap___imp_TlsAlloc)() = AllocateRuntimeSlot;
}
