// The stack cookie that /GS checks on the return of every function with a
// buffer on its stack, as Microsoft's runtime keeps it otherwise.
#pragma once

namespace msvcentry {
// Mixes values that differ from one load to the next into the cookie. Runs
// before any protected function of the module, and in no protected frame:
// a frame entered before it would fail its own check.
void InitialiseSecurityCookie(void* module);
}  // namespace msvcentry
