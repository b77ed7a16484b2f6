/*
 * Collects violation messages in a fixed array, in the order reported; past 256 they are dropped
 * and Count stays at 256.
 */
#include "Violations.h"

#include "system/Text.h"

namespace msvchost {
namespace {
const int Capacity = 256;
char* Reports[Capacity];
int ReportCount = 0;
}  // namespace

void Violations::Report(const char* a, const char* b, const char* c, const char* d, const char* e,
                        const char* f) {
  if (ReportCount < Capacity) {
    Reports[ReportCount++] = JoinText(a, b, c, d, e, f);
  }
}

int Violations::Count() { return ReportCount; }

// `position` must be from 0 to Count() - 1.
const char* Violations::At(int position) { return Reports[position]; }

}  // namespace msvchost
