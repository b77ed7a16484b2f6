#include "SecurityCookie.h"

#include <stdint.h>

#include "Kernel32.h"

namespace {
// The value the platform's loader recognises as a cookie nobody has set yet,
// and replaces at load (documented for the load-configuration directory).
const uint64_t UnsetCookie = 0x00002B992DDFA232ULL;
// The upper 16 bits stay clear, as Microsoft's runtime keeps them: a cookie
// is then never a valid user-mode address.
const uint64_t CookieBits = 0x0000FFFFFFFFFFFFULL;
// __fastfail's code for a stack-cookie mismatch.
const unsigned int StackCookieCheckFailure = 2;
}  // namespace

extern "C" {

uint64_t __security_cookie = UnsetCookie;

// No unwinding, no handler, no message: a smashed stack must not run on.
__declspec(noreturn) void __cdecl __report_gsfailure(uint64_t /*cookie*/) {
  __fastfail(StackCookieCheckFailure);
}

// What the compiler calls on the return of a protected function, with the
// cookie it saved, mixed with the frame's stack pointer as it was then.
void __cdecl __security_check_cookie(uint64_t cookie) {
  if (cookie != __security_cookie) {
    __report_gsfailure(cookie);
  }
}
}

// The load-configuration directory that publishes the cookie's address lives
// beside it: whatever links the cookie links the directory.
#pragma comment(linker, "/include:_load_config_used")

namespace msvcentry {

// Kept from the loader, which may have set a random value of its own, and
// mixed with the module's address, the time, the counters, this process and
// thread, and the stack's address, each of which differs between loads.
// Unprotected: its frame is entered with the old cookie and left with the new.
__attribute__((no_stack_protector)) void InitialiseSecurityCookie(void* module) {
  uint64_t systemTime = 0;
  GetSystemTimeAsFileTime(&systemTime);
  long long counter = 0;
  QueryPerformanceCounter(&counter);
  uint64_t cookie = __security_cookie;
  cookie ^= reinterpret_cast<uintptr_t>(module);
  cookie ^= systemTime;
  cookie ^= static_cast<uint64_t>(GetCurrentProcessId()) << 32;
  cookie ^= GetCurrentThreadId();
  cookie ^= GetTickCount64() << 24;
  cookie ^= static_cast<uint64_t>(counter) << 32 ^ static_cast<uint64_t>(counter);
  cookie ^= reinterpret_cast<uintptr_t>(&counter);
  cookie &= CookieBits;
  if (cookie == UnsetCookie || cookie == 0) {
    cookie = ~UnsetCookie & CookieBits;
  }
  __security_cookie = cookie;
}

}  // namespace msvcentry
