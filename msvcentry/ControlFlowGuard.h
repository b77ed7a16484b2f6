// Control-flow guard (/guard:cf) without Microsoft's runtime: the two
// pointers through which guarded code checks or makes an indirect call. The
// loader of a process that enforces the guard points them at its own check
// and dispatch; elsewhere they keep what the start-up code gives them, which
// lets every call through.
#pragma once

#include <stdint.h>

extern "C" {
// Called with the target in rcx before an indirect call; returns when it is valid.
extern void(__cdecl* const __guard_check_icall_fptr)(uintptr_t target);
// Called in place of an indirect call, with the target in rax.
extern void(__cdecl* const __guard_dispatch_icall_fptr)();
}
