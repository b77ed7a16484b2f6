#include "ModulePin.h"

#include "Kernel32.h"

namespace msvcentry {

// By address rather than by name: the module's base address is inside it,
// whatever the file is called and from wherever it was loaded.
bool PinModule(void* module) {
  void* pinned = nullptr;
  return GetModuleHandleExW(kernel32::ModuleHandlePin | kernel32::ModuleHandleFromAddress,
                            static_cast<const wchar_t*>(module), &pinned) != 0;
}

}  // namespace msvcentry
