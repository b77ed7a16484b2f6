// The stack cookie that /GS checks on the return of every function with a
// buffer on its stack, as Microsoft's runtime keeps it otherwise.
#pragma once

#include <stdint.h>

extern "C" {
// Set by InitialiseSecurityCookie; the load-configuration directory publishes
// its address to the loader.
extern uint64_t __security_cookie;
// What a protected function's return calls with the cookie it saved.
void __cdecl __security_check_cookie(uint64_t cookie);
}

namespace msvcentry {
// Mixes values that differ from one load to the next into the cookie. Runs
// before any protected function of the module, and in no protected frame:
// a frame entered before it would fail its own check.
void InitialiseSecurityCookie(void* module);
}  // namespace msvcentry
