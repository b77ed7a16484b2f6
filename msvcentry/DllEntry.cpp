// The entry point of a DLL built without Microsoft's runtime: static
// initialisation on load, static destruction on unload.
#include "StaticInitialisers.h"

namespace {
const unsigned long ProcessDetach = 0;
const unsigned long ProcessAttach = 1;
}  // namespace

extern "C" int __stdcall QELDllEntry(void* /*module*/, unsigned long reason, void* /*reserved*/) {
  if (reason == ProcessAttach) {
    msvcentry::RunStaticInitialisers();
  } else if (reason == ProcessDetach) {
    msvcentry::RunExitFunctions();
  }
  return 1;
}
