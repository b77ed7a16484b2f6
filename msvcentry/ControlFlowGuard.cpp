#include "ControlFlowGuard.h"

namespace {
void __cdecl CheckNothing(uintptr_t /*target*/) {}

// The call the compiler would have made: a jump to the target in rax, with
// the caller's arguments and return address as they are.
__attribute__((naked)) void __cdecl DispatchUnchecked() { __asm__("jmp *%rax"); }
}  // namespace

// Read-only once loaded, in a section of their own as Microsoft's runtime
// keeps them: the loader alone writes them, before any code of the module runs.
#pragma section(".00cfg", read)
extern "C" {
__declspec(allocate(".00cfg")) void(__cdecl* const __guard_check_icall_fptr)(uintptr_t) =
    CheckNothing;
__declspec(allocate(".00cfg")) void(__cdecl* const __guard_dispatch_icall_fptr)() =
    DispatchUnchecked;
}
