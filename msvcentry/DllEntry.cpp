// The entry point of a DLL built without Microsoft's runtime: the stack
// cookie set and the module pinned on load, then static initialisation; on
// unload (the process ending, since the module is pinned), static destruction.
#include "ModulePin.h"
#include "SecurityCookie.h"
#include "StaticInitialisers.h"

namespace {
const unsigned long ProcessDetach = 0;
const unsigned long ProcessAttach = 1;
}  // namespace

// No stack cookie of its own: it sets the cookie that its frame would check.
extern "C" __attribute__((no_stack_protector)) int __stdcall QELDllEntry(void* module,
                                                                         unsigned long reason,
                                                                         void* /*reserved*/) {
  if (reason == ProcessAttach) {
    msvcentry::InitialiseSecurityCookie(module);
    // A module that cannot be pinned might be unloaded under its factory
    // entry: better not to load at all.
    if (!msvcentry::PinModule(module)) {
      return 0;
    }
    msvcentry::RunStaticInitialisers();
  } else if (reason == ProcessDetach) {
    msvcentry::RunExitFunctions();
  }
  return 1;
}
