#include "StaticInitialisers.h"

using ExitFunction = void(__cdecl*)();

// The linker sorts the .CRT$XC* sections by name and merges them, so the
// compiler's initialisers (.CRT$XCU) sit between these two markers.
#pragma section(".CRT$XCA", long, read)
#pragma section(".CRT$XCZ", long, read)
__declspec(allocate(".CRT$XCA")) ExitFunction FirstInitialiser = nullptr;
__declspec(allocate(".CRT$XCZ")) ExitFunction LastInitialiser = nullptr;

namespace {
// A module here registers one or two; more is a fault worth seeing.
const int ExitFunctionCapacity = 64;
ExitFunction ExitFunctions[ExitFunctionCapacity];
int ExitFunctionCount = 0;
}  // namespace

// The compiler registers each static object's destructor here.
extern "C" int __cdecl atexit(ExitFunction function) {
  if (ExitFunctionCount == ExitFunctionCapacity) {
    return 1;
  }
  ExitFunctions[ExitFunctionCount++] = function;
  return 0;
}

namespace msvcentry {

void RunStaticInitialisers() {
  // Through a volatile pointer: the compiler must not assume the markers are
  // unrelated objects and fold the walk away.
  for (ExitFunction* volatile entry = &FirstInitialiser + 1; entry < &LastInitialiser; ++entry) {
    // The linker may pad the table with nulls.
    if (*entry != nullptr) {
      (*entry)();
    }
  }
}

void RunExitFunctions() {
  while (ExitFunctionCount > 0) {
    ExitFunctions[--ExitFunctionCount]();
  }
}

}  // namespace msvcentry
