// Whether this build runs under AddressSanitizer, which keeps two things
// from qelhost's child: a limit on its address space (the sanitizer reserves
// terabytes of it at the start) and a PID namespace (LeakSanitizer stops the
// process's threads by the ids /proc gives, which are those outside it).
#pragma once

namespace hostprog {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool AddressSanitizer = true;
#else
inline constexpr bool AddressSanitizer = false;
#endif
#else
inline constexpr bool AddressSanitizer = false;
#endif

}  // namespace hostprog
