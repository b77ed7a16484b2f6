// What Microsoft's C runtime does for a module before and after its code
// runs: the C++ static initialisers, and the exit functions they register.
#pragma once

namespace msvcentry {
// Runs the .CRT$XCA to .CRT$XCZ table, in the order the linker laid it out.
void RunStaticInitialisers();
// Runs what atexit registered, last registered first.
void RunExitFunctions();
}  // namespace msvcentry
