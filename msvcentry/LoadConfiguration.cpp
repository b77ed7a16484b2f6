// The load-configuration directory of a 64-bit image, laid out as the PE
// format documents it, up to the control-flow guard's table of long-jump
// targets. The linker finds it by its name and enters it in the image's data
// directories; the loader reads from it the stack cookie's address and, in a
// module linked with /guard:cf, the guard's pointers and the tables the
// linker makes. Safe exception handler tables are for 32-bit images only.
#include <stddef.h>
#include <stdint.h>

#include "ControlFlowGuard.h"
#include "SecurityCookie.h"

// Defined by the linker: the tables by their address, the counts and the
// flags as absolute symbols, whose address is their value. Without
// /guard:cf they are all zero.
extern "C" {
extern const char __guard_fids_table;
extern const char __guard_fids_count;
extern const char __guard_flags;
extern const char __guard_iat_table;
extern const char __guard_iat_count;
extern const char __guard_longjmp_table;
extern const char __guard_longjmp_count;
}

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
  const void* GuardCFCheckFunctionPointer;
  const void* GuardCFDispatchFunctionPointer;
  const void* GuardCFFunctionTable;
  const void* GuardCFFunctionCount;
  // The 32-bit guard flags and, after them, the code-integrity catalog's
  // flags and number, which stay zero: one 64-bit field, since only a 64-bit
  // address carries the value of the absolute symbol that holds the flags.
  const void* GuardFlagsAndCatalog;
  uint32_t CodeIntegrityCatalogOffset;
  uint32_t CodeIntegrityReserved;
  const void* GuardAddressTakenIatEntryTable;
  const void* GuardAddressTakenIatEntryCount;
  const void* GuardLongJumpTargetTable;
  const void* GuardLongJumpTargetCount;
};
static_assert(offsetof(LoadConfigurationDirectory, SecurityCookie) == 0x58,
              "the cookie's address sits where the format puts it");
static_assert(offsetof(LoadConfigurationDirectory, GuardFlagsAndCatalog) == 0x90,
              "the guard's flags sit where the format puts them");
static_assert(sizeof(LoadConfigurationDirectory) == 0xC0,
              "the directory ends with the long-jump targets' count");
}  // namespace

extern "C" const LoadConfigurationDirectory _load_config_used = {sizeof(LoadConfigurationDirectory),
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 &__security_cookie,
                                                                 0,
                                                                 0,
                                                                 &__guard_check_icall_fptr,
                                                                 &__guard_dispatch_icall_fptr,
                                                                 &__guard_fids_table,
                                                                 &__guard_fids_count,
                                                                 &__guard_flags,
                                                                 0,
                                                                 0,
                                                                 &__guard_iat_table,
                                                                 &__guard_iat_count,
                                                                 &__guard_longjmp_table,
                                                                 &__guard_longjmp_count};
