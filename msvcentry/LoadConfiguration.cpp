// The load-configuration directory of a 64-bit image, laid out as the PE
// format documents it, up to the control-flow guard's flags. The linker finds
// it by its name and enters it in the image's data directories; the loader
// reads the stack cookie's address from it. Control-flow guard and safe
// exception handler tables stay empty: the build has neither.
#include <stddef.h>
#include <stdint.h>

#include "SecurityCookie.h"

namespace {
struct LoadConfigurationDirectory {
  uint32_t Size;
  uint32_t TimeDateStamp;
  uint16_t MajorVersion;
  uint16_t MinorVersion;
  uint32_t GlobalFlagsClear;
  uint32_t GlobalFlagsSet;
  uint32_t CriticalSectionDefaultTimeout;
  uint64_t DeCommitFreeBlockThreshold;
  uint64_t DeCommitTotalFreeThreshold;
  uint64_t LockPrefixTable;
  uint64_t MaximumAllocationSize;
  uint64_t VirtualMemoryThreshold;
  uint64_t ProcessAffinityMask;
  uint32_t ProcessHeapFlags;
  uint16_t CSDVersion;
  uint16_t DependentLoadFlags;
  uint64_t EditList;
  uint64_t* SecurityCookie;
  uint64_t SEHandlerTable;
  uint64_t SEHandlerCount;
  uint64_t GuardCFCheckFunctionPointer;
  uint64_t GuardCFDispatchFunctionPointer;
  uint64_t GuardCFFunctionTable;
  uint64_t GuardCFFunctionCount;
  uint32_t GuardFlags;
};
// The size the loader is told, without the structure's trailing padding.
const uint32_t DirectorySize = offsetof(LoadConfigurationDirectory, GuardFlags) + sizeof(uint32_t);
static_assert(offsetof(LoadConfigurationDirectory, SecurityCookie) == 0x58,
              "the cookie's address sits where the format puts it");
}  // namespace

extern "C" const LoadConfigurationDirectory _load_config_used = {
    DirectorySize,      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    &__security_cookie, 0, 0, 0, 0, 0, 0, 0};
