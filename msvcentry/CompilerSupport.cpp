// What the compiler's own code calls into and Microsoft's runtime provides:
// block copies and fills for structure assignments, and the target of a pure
// virtual call.
#include <stddef.h>

extern "C" {

// Through volatile pointers, so that the loops are not turned back into
// calls of these very functions.
void* __cdecl memcpy(void* target, const void* source, size_t count) {
  auto* volatile to = static_cast<unsigned char*>(target);
  const auto* volatile from = static_cast<const unsigned char*>(source);
  for (size_t at = 0; at < count; ++at) {
    to[at] = from[at];
  }
  return target;
}

void* __cdecl memset(void* target, int value, size_t count) {
  auto* volatile to = static_cast<unsigned char*>(target);
  for (size_t at = 0; at < count; ++at) {
    to[at] = static_cast<unsigned char>(value);
  }
  return target;
}

// A pure virtual function called during construction or destruction: a
// fault to stop at, not to run past.
int __cdecl _purecall() { __builtin_trap(); }
}
